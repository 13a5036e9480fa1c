/*
 * Fills the two lists of the pop-up from the codex model: terrain tabs, and the headers and slot
 * blocks of the chosen terrain. refreshTabs loads the tabs; refreshTerrain then reads the chosen
 * tab's row to load the grid, count, bar and reward buttons, so the tabs have to be filled first.
 * Both work from selectedIndex_, which counts from 1. Later changes arrive through subscribe: the
 * monster topic leads to the tabs, the reward topic to the terrain.
 */
#include "view/manual/frame_manual_monster.h"

#include "engine/action.h"
#include "model/manual/info_manual_monster.h"
#include "model/manual/info_manual_reward.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/side_panel.h"
#include "view/manual/codex_cells.h"
#include "view/manual/frame_manual_monster_detail.h"

#include <cmath>

using Localization::getSrcText;
using Row_ = std::variant<InfoManualMonster::Header, InfoManualMonster::Block>;
using Tab = InfoManualMonster::Label;

namespace {

constexpr double kMonsterTabHeight = 94;
constexpr double kTabGap = 5;
constexpr double kMonsterHeaderHeight = 60;
constexpr double kSlotPitch = 100;
constexpr double kMonsterBlockEnds = 10;
constexpr double kTerrainPicOpacity = 100;
constexpr double kIdleTabOpacity = 200;
constexpr double kTabFadeSeconds = 0.2;

// Slots that fit side by side: a width of 650 gives floor(6.5) = 6. A list narrower than one pitch
// still gets 1, so a line can't end up with no slots.
int slotsPerLine(double width) {
    return std::max(1, static_cast<int>(std::floor(width / kSlotPitch)));
}

}

// The terrain tabs. The gap is part of the extent, so tabs repeat every 94 + 5 = 99.
class LIST_manual_monster_label final : public ListOf<Tab> {
public:
    explicit LIST_manual_monster_label(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_manual_monster_label", .extent = kMonsterTabHeight + kTabGap, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Tab& tab, int) override {
        const auto picture = ui.createIconOnFlag("flag_pic", IconManager::getAbyssTerrainPic(tab.csv.text("id")),
                                                 {.fit = SCALE_TYPE::SMALL});
        picture->setOpacity(kTerrainPicOpacity);
        ui.createLabelOnFlag("flag_name", tab.csv.text("name"));
        Codex::showCounts(ui, "flag_num", InfoManualMonster::getCollectNum(tab.csv["id"]).collected,
                          InfoManualMonster::getCollectNum(tab.csv["id"]).total);
        Codex::showNew(ui, "new", tab.newCount > 0);
    }

    // The first call for a cell sets the opacity at once, so tabs don't fade in when the list is
    // built; later changes of selection fade over 0.2 seconds.
    void onCellSelected(UILayout& ui, const Tab&, bool selected, bool isInit) override {
        const auto frame = ui.component("selected");
        frame->setVisible(selected);
        const double opacity = selected ? 255 : kIdleTabOpacity;
        if (isInit) {
            ui.setOpacity(opacity);
        } else {
            ui.runAction(engine::action::fadeTo(kTabFadeSeconds, opacity));
        }
    }
};

/// Class headers and blocks of entries; a block lays its slots out left to right, as many to a line as fit.
class LIST_manual_monster final : public ListOf<Row_> {
public:
    explicit LIST_manual_monster(const engine::Rect& box) : ListOf(box, {.cell = "cell_manual_bg", .extent = 0}) {}

private:
    std::string getCellName(int row) override {
        return std::holds_alternative<InfoManualMonster::Header>(getData(row)) ? "cell_manual_line" : "cell_manual_bg";
    }

    // Headers have a fixed height; a block grows with its lines. With 6 slots to a line, 7
    // monsters need 2 lines, so the block is 2 * 100 + 10 = 210 high. The width must be the one
    // onCellInit uses, or the slots and the cell height would disagree.
    engine::Size getCellSize(int row) override {
        const auto* block = std::get_if<InfoManualMonster::Block>(&getData(row));
        if (!block) return {rect.width, kMonsterHeaderHeight};
        const int lines = Codex::linesFor(static_cast<int>(block->monsters.size()), slotsPerLine(rect.width));
        return {rect.width, lines * kSlotPitch + kMonsterBlockEnds};
    }

    void onCellInit(UILayout& ui, const Row_& row, int index) override {
        if (const auto* header = std::get_if<InfoManualMonster::Header>(&row)) {
            return Codex::showHeader(ui, getSrcText(MiscConfig::MONSTER_CLASS(header->class_)), rect.width);
        }
        const auto& block = std::get<InfoManualMonster::Block>(row);
        Codex::BlockSlots& slots = Codex::resetBlock(ui, getCellSize(index), rect.width);
        const int perLine = slotsPerLine(rect.width);
        std::vector<Ref<DropSlot>> shown;
        for (std::size_t k = 0; k < block.monsters.size(); ++k) {
            const InfoManualMonster::Monster& entry = block.monsters[k];
            const auto cell = Codex::addSlotCell(ui, slots, static_cast<int>(k), perLine, kSlotPitch, kSlotPitch,
                                                 "cell_manual_monster_slot");
            const auto slot = cell->widgetOnFlag<DropSlot>("flag_slot", "slot_manual_monster");
            const bool met = entry.info != nullptr;
            // An entry without a record counts as not met: its slot holds no drop, takes its
            // quality from the class column alone and shows the "wenhao" mark.
            if (met) {
                slot->setDrop({DropType::MONSTER, ShownMonster{.base_id = entry.csv.integer("monster_1")}});
            } else {
                slot->clearDrop();
                slot->setQuality(InfoManualMonster::getQuality(entry.csv.integer("class")));
            }
            // Both marks go one step above the label depth, so labels at that depth don't cover
            // them.
            for (const char* mark : {"wenhao", "new"}) cell->component(mark)->setDepth(UILayout::kLabelDepth + 1);
            cell->show("wenhao", !met);
            Codex::showNew(*cell, "new", met && entry.info->is_new == 1);
            slot->setTapGroup("slot_click");
            // The handler keeps its own copies of the row and the record reference, since the list
            // data they came from may be replaced while the cell still takes taps.
            slot->addTap([csv = entry.csv, info = entry.info](const auto&) {
                if (!info) return Alert::open(getSrcText("未激活图鉴"));
                FRAME_manual_monster_detail::open(csv, info);
            });
            shown.push_back(slot);
        }
        ui.expose("slot", shown);
    }
};

void FRAME_manual_monster::open() {
    PopManager::open(make<FRAME_manual_monster>());
}

void FRAME_manual_monster::initUI() {
    blockTouches("bg");
    closeButton();
    // The pop-up widens by whole slot columns, half on each side, so the extra room holds full
    // slots. Two extra columns give a growth of 200, with 100 to the left and 100 to the right.
    const int extra = ScreenWidth::extraColumns(*this, kSlotPitch);
    const double growth = extra * kSlotPitch;
    ScreenWidth::widenLeft(*this, {"bg", "panel", "flag_list", "flag_list_bg", "bar_bg", "bar"}, growth / 2);
    ScreenWidth::widenRight(*this, {"bg", "panel", "flag_list", "flag_list_bg", "bar_bg", "bar"}, growth / 2);
    ScreenWidth::moveLeft(*this, {"flag_label", "flag_label_bg"}, growth / 2);
    // The widened bar keeps clear of its neighbours: the reward and the count go with its left end, the buttons with
    // its right.
    ScreenWidth::moveLeft(*this, {"reward_slot", "flag_reward", "flag_num"}, growth / 2);
    // A negative distance moves these to the right.
    ScreenWidth::moveLeft(*this, {"claim_pb", "preview_pb", "claimed_pb"}, -growth / 2);
    tabs_ = createListOnFlag<LIST_manual_monster_label>("flag_label");
    tabs_->setSelectEnabled(true);
    tabs_->setTapGroup();
    tabs_->addTap([this](const auto& tap) { onTab(tap.index); });
    grid_ = createListOnFlag<LIST_manual_monster>("flag_list");
    grid_->useHolder();
    createBarByTag("bar", Style::golden);
    expose("tabs", tabs_);
}

void FRAME_manual_monster::refresh() {
    // Tabs first: refreshTerrain takes both the item count and the chosen row from tabs_.
    refreshTabs();
    refreshTerrain();
}

void FRAME_manual_monster::subscribe() {
    // The monster topic redraws the tabs and not the grid. refreshTerrain itself calls
    // InfoManualMonster::mark, so leading this topic back to it could set off a round of
    // refreshes.
    ManagerInfo::onDataChange(this, InfoManualMonster::kTopic,
                              [this] { delayCall("tabs", [this] { refreshTabs(); }); });
    ManagerInfo::onDataChange(this, InfoManualReward::kTopic,
                              [this] { delayCall("terrain", [this] { refreshTerrain(true); }); });
}

void FRAME_manual_monster::refreshTabs() {
    tabs_->setItems(InfoManualMonster::getLabelList(), true);
    // The selection is applied again after the items are replaced, and skipped when the list is
    // too short to hold that index.
    if (selectedIndex_ <= tabs_->getItemCount()) tabs_->setSelectedIndex(selectedIndex_);
}

void FRAME_manual_monster::onTab(int index) {
    // Tapping the open tab does nothing, which keeps the grid's scroll position.
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    tabs_->setSelectedIndex(index);
    refreshTerrain();
}

void FRAME_manual_monster::refreshTerrain(bool keepOffset) {
    const bool hasTerrain = selectedIndex_ <= tabs_->getItemCount();
    for (const char* part : {"panel", "reward_slot", "bar", "bar_bg"}) show(part, hasTerrain);
    // With no tab at the chosen index there is no row to read, so everything that depends on a
    // terrain is hidden or emptied and the method returns before getData.
    if (!hasTerrain) {
        for (const char* button : {"claim_pb", "preview_pb", "claimed_pb"}) hide(button);
        removeLabelOnFlag("flag_num");
        removeIconOnFlag("flag_reward");
        grid_->setItems({});
        return;
    }
    const Row terrain = tabs_->getData(selectedIndex_).csv;
    auto list = InfoManualMonster::getList(terrain["id"]);
    // The ids of new entries are gathered before the list is moved into the grid, as it can't be
    // read afterwards. They are marked as viewed after the grid has its items, and no call is made
    // when none are new.
    std::vector<int> unseen;
    for (const Row_& row : list) {
        if (const auto* block = std::get_if<InfoManualMonster::Block>(&row)) {
            for (const auto& entry : block->monsters) {
                if (entry.info && entry.info->is_new == 1) unseen.push_back(entry.csv.id());
            }
        }
    }
    grid_->setItems(std::move(list), keepOffset);
    if (!unseen.empty()) InfoManualMonster::mark(unseen);

    const auto [collected, total] = InfoManualMonster::getCollectNum(terrain["id"]);
    showReward(InfoManualReward::getCSV(InfoManualReward::TYPE::MONSTER, terrain["id"]), collected, total);
}

void FRAME_manual_monster::showReward(const Row& reward, int collected, int total) {
    Codex::showCounts(*this, "flag_num", collected, total);
    // The cast keeps the fraction: 3 of 12 gives 0.25, where integer division would give 0. A
    // terrain with a total of 0 shows an empty bar and avoids dividing by zero.
    setBarProgressByTag("bar", total > 0 ? static_cast<double>(collected) / total : 0);
    Codex::showRewardButtons(*this, reward, {collected, total});
}
