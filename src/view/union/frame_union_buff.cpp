/*
 * Shows the guild's buff groups in a sorted grid and lets a member with the right study the next
 * level of the selected one. A refresh draws the grid first, because that settles the selected
 * position which the description, the cost and the buttons then read. Studying changes nothing
 * locally: the data change that follows redraws the screen. A second, smaller screen describes a
 * single buff row.
 */
#include "view/union/frame_union_buff.h"

#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/union/tap_guard.h"

#include <algorithm>

namespace {

constexpr double kBuffRowHeight = 200;
constexpr double kListMargin = 5;
constexpr double kHolderSpace = 5;
constexpr double kTextMargin = 10;

/// The row that a group's slot, name and description show: its level, or level 1 before any study.
Row shownRow(const InfoUnion::BuffGroup& group) {
    // Level 0 has no row of its own to show: 0 becomes 1, while 4 stays 4.
    return InfoUnion::getBuffCsv(group.group, std::max(1, group.level));
}

// Asked before a next level is looked up, since a finished group has none.
bool isAtMax(const InfoUnion::BuffGroup& group) {
    return InfoUnion::getBuffMaxLevel(group.group) == group.level;
}

/// Unfinished groups first, then the finished ones, each part by group.
std::vector<InfoUnion::BuffGroup> gridOrder(std::vector<InfoUnion::BuffGroup> groups) {
    std::ranges::stable_sort(groups, [](const auto& a, const auto& b) {
        // False sorts before true, so with groups 1, 2 and 3 of which 1 is finished the order is
        // 2, 3, 1.
        return std::pair(isAtMax(a), a.group) < std::pair(isAtMax(b), b.group);
    });
    return groups;
}

}

LIST_union_buff::LIST_union_buff(const engine::Rect& box, int cols)
    : ListOf(box, {.cell = "cell_union_buff",
                   .extent = kBuffRowHeight,
                   .cols = cols,
                   .topSpace = kListMargin,
                   .bottomSpace = kListMargin}) {}

void LIST_union_buff::onCellInit(UILayout& ui, const Item& group, int) {
    const Row row = shownRow(group);
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::UNION_BUFF, RowId{row.id()}});
    ui.createLabelOnFlag("flag_name", row.text("name"));
    if (group.level > 0) {
        ui.replaceLabelOnFlag("flag_level", {group.level}, {.size = 20, .color = Style::font3});
    } else {
        // Level 0 is told in words, not as a number.
        ui.createLabelOnFlag("flag_level", getSrcText("未研究"), {.color = Style::font3});
    }
    ui.hide("soldout");
}

void LIST_union_buff::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

void FRAME_union_buff::open(const Ref<ClipOnMap>& character) {
    // The panel is made inside the reply, so its first drawing finds the fetched groups. The
    // callback keeps its own reference to the character until then.
    InfoUnion::refreshBuffInfo([character](const auto&) { make<FRAME_union_buff>()->openBeside(character, 0); });
}

void FRAME_union_buff::initUI() {
    coverScreen();
    blockTouches("bg");
    list_ = createListOnFlag<LIST_union_buff>("flag_list");
    list_->setTapGroup();
    list_->setSelectEnabled(true);
    list_->setHolders({component("holder")}, false, kHolderSpace);
    list_->addTap([this](const auto& tap) {
        // Tapping the selected slot again needs no redraw.
        if (tap.index == position_) return;
        position_ = tap.index;
        refresh();
    });
    UIFlag& costs = flag("flag_cost");
    cost_ = createListOnFlag<CostList>("flag_cost", "cell_cost", costs.height / 2);
    cost_->setIsUnion(true);
    button("bt_up", [this] { study(); });
    // Stands in for the study button when studying is not possible, and tells why when pressed.
    button("bt_up_disabled", [this] { explainDisabled(); });
    hide("bt_up_disabled");
}

// The grid must come first: sorting and clamping there decide which group `selected` returns to
// the other two.
void FRAME_union_buff::refresh() {
    showGrid();
    showDescription();
    showCostAndButtons();
}

void FRAME_union_buff::subscribe() {
    ManagerInfo::onDataChange(this, InfoUnion::kTopic, [this](const auto&) { refresh(); });
    // This reply redraws only the cost and the buttons; grid and description stay as they are.
    InfoUnion::getSelfInfo(safeFunc([this](const auto&) { showCostAndButtons(); }));
}

// Positions count from 1, and the list must not be empty. The drawing methods check that first,
// and on an empty list the buttons that lead here are hidden.
const InfoUnion::BuffGroup& FRAME_union_buff::selected() const {
    return list_->getData(position_);
}

void FRAME_union_buff::showGrid() {
    list_->setItems(gridOrder(InfoUnion::getBuffList().groups), true);
    // Clamping between 1 and a size of 0 would be undefined, so an empty list ends here.
    if (list_->items().empty()) return;
    // A shorter list pulls the selection in: position 7 of 5 groups becomes 5.
    position_ = std::clamp(position_, 1, static_cast<int>(list_->items().size()));
    list_->setSelectedIndex(position_);
}

void FRAME_union_buff::showDescription() {
    // One layout uses a single text and the other two, so the texts of the last selection are all
    // removed before either is drawn.
    for (const char* tag : {"flag_desc", "flag_desc_1", "flag_desc_2"}) removeLabelOnFlag(tag);
    hide("arrow");
    if (list_->items().empty()) return;
    const InfoUnion::BuffGroup& group = selected();
    if (group.level == 0) {
        createLabelOnFlag("flag_desc", InfoUnion::getBuffCsv(group.group, 1).text("desc"));
    } else if (isAtMax(group)) {
        createLabelOnFlag("flag_desc", InfoUnion::getBuffCsv(group.group, group.level).text("desc"));
    } else {
        // Now and next side by side: a group at level 3 of 5 shows the texts of levels 3 and 4
        // with the arrow between.
        createLabelOnFlag("flag_desc_1", InfoUnion::getBuffCsv(group.group, group.level).text("desc"));
        createLabelOnFlag("flag_desc_2", InfoUnion::getBuffCsv(group.group, group.level + 1).text("desc"));
        show("arrow");
    }
}

void FRAME_union_buff::showCostAndButtons() {
    if (list_->items().empty()) {
        for (const char* tag : {"bt_up", "bt_up_disabled", "label_max"}) hide(tag);
        return;
    }
    const InfoUnion::BuffGroup& group = selected();
    // Returns before the next level's row is read, as there is none.
    if (isAtMax(group)) {
        cost_->setItems({});
        show("label_max");
        hide("bt_up");
        hide("bt_up_disabled");
        return;
    }
    const Row next = InfoUnion::getBuffCsv(group.group, group.level + 1);
    cost_->setItems(itemCounts(next, "item_id_", "item_num_"));
    hide("label_max");
    // A building whose state is not known counts as unfinished.
    const bool built = InfoUnion::getBuildingFin(next.integer("need_building_id")).value_or(false);
    const bool right = InfoUnion::checkPower("develop_buff");
    // Exactly one of the two buttons shows: a finished building without the right gives the
    // disabled one.
    show("bt_up", right && built);
    show("bt_up_disabled", !right || !built);
}

void FRAME_union_buff::study() {
    if (!acceptTap(lastStudy_)) return;
    // Checks the same items that the cost list displays, which are those of the next level.
    if (!InfoUnion::checkCost(cost_->items()).covered) return Alert::open(getSrcText("消耗物品不足"));
    const InfoUnion::BuffGroup& group = selected();
    // The group may have reached its last level since the button was drawn, and the next row is
    // looked up below.
    if (isAtMax(group)) return;
    // The new level comes with the buff push, whose change redraws the screen.
    InfoUnion::buffStudy(InfoUnion::getBuffCsv(group.group, group.level + 1).id(),
                         [](const auto&) { Alert::open(getSrcText("研究成功")); });
}

// Names one reason at a time, the missing right before the building.
void FRAME_union_buff::explainDisabled() {
    if (!InfoUnion::checkPower("develop_buff")) return Alert::open(getSrcText("没有联盟权限"));
    const InfoUnion::BuffGroup& group = selected();
    const Row next = InfoUnion::getBuffCsv(group.group, group.level + 1);
    if (!InfoUnion::getBuildingFin(next.integer("need_building_id")).value_or(false))
        Alert::open(getSrcText("建筑等级不足"));
}

void FRAME_union_buff_detail::open(int buffID) {
    PopManager::open(make<FRAME_union_buff_detail>(buffID));
}

void FRAME_union_buff_detail::initUI() {
    blockTouches("bg");
    const Row row = CsvParser::getCsvData("union_buff", id_);
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::UNION_BUFF, RowId{id_}});
    createLabelOnFlag("flag_name", row.text("name"));
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kTextMargin, kTextMargin);
    // The table's text carries its line breaks in written form, so they are expanded before
    // display.
    desc->setText(StringUtil::expandLineBreaks(row.text("desc")));
}
