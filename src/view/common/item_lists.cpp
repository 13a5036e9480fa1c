/*
 * Fills three kinds of item list: costs against what is owned, plain amounts of resources, and
 * rewards in slots. In each, setUp runs the base set-up first and then adds the tap that opens an
 * item's details, while onCellInit draws one cell from its data. Costs and resources also listen
 * for data changes and set their items again, so their cells are redrawn with fresh counts.
 */
#include "view/common/item_lists.h"

#include "model/drop/drop_manager.h"
#include "model/item/info_item.h"
#include "model/union/info_union.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "view/common/drop_slot.h"

namespace {

constexpr int kIconDepth = 100;
constexpr int kShadowDepth = 90;
constexpr double kShadowOpacity = 100;

ListOptions plainRows(std::string cell, double extent, ListDirection direction) {
    return {.cell = std::move(cell), .extent = extent, .direction = direction, .isBounc = false, .noEmptyText = true};
}

void showItemIcon(UILayout& ui, int itemID) {
    const std::string picture = IconManager::getItemIcon(itemID);
    ui.createIconOnFlag("flag_icon", picture, {.fit = SCALE_TYPE::FILL, .depth = kIconDepth});
    // The shadow is the same picture in black, placed below the icon. Nothing is tinted when no
    // shadow icon is created.
    if (const auto shadow =
            ui.createIconOnFlag("flag_shadow", picture, {.fit = SCALE_TYPE::FILL, .depth = kShadowDepth})) {
        shadow->setColor(Style::black);
        shadow->setOpacity(kShadowOpacity);
    }
}

}

CostList::CostList(const engine::Rect& rect, std::string cellName, double extent, ListDirection along)
    : ListOf(rect, plainRows(std::move(cellName), extent, along)) {}

void CostList::setUp() {
    ListOf::setUp();
    setTapGroup();
    addTap([this](const Event& tap) {
        // Tested at the tap and not at set-up, so setDetailDisabled works after the list has been
        // created.
        if (!isDetailDisabled_) DropManager::popDetail({DropType::ITEM, tap.data});
    });
    // What is owned may grow or shrink while the costs show, as a reward or a purchase arrives: the rows follow it.
    ManagerInfo::onDataChange(this, {InfoItem::kTopic, InfoUnion::kTopic}, [this](const DataChange&) {
        // The costs themselves have not changed, but setting them again makes the cells read the
        // owned counts anew. The copy keeps the argument apart from the list's own storage while
        // that is being replaced.
        if (!items().empty()) setItems(std::vector<Item>(items()), true);
    });
}

void CostList::onCellInit(UILayout& ui, const Item& cost, int) {
    showItemIcon(ui, cost.base_id);
    // A cell layout without this flag shows the icon alone.
    if (!ui.getFlagByTag("flag_num")) return;

    const std::int64_t owned = isUnion_ ? InfoUnion::getResourceNum(cost.base_id) : InfoItem::getNum(cost.base_id);
    // Owning exactly what is needed is enough: 5 of 5 keeps the plain style, 4 of 5 turns red.
    const LabelStyle ownedStyle = owned < cost.num ? LabelStyle{.color = Style::red} : LabelStyle{};
    const std::string needed = isNumSimplified_ ? StringUtil::simplifyNumber(cost.num) : std::to_string(cost.num);
    ui.createLabelGroupOnFlag("flag_num", {{StringUtil::simplifyNumber(owned), ownedStyle}, "/", needed});
}

ResourceList::ResourceList(const engine::Rect& rect, std::string cellName, double extent, ListDirection along)
    : ListOf(rect, plainRows(std::move(cellName), extent, along)) {}

void ResourceList::setUp() {
    ListOf::setUp();
    addTap([](const Event& tap) { DropManager::popDetail({DropType::ITEM, tap.data}); });
}

// Watches each item by its id, then fills the list at once without waiting for a first change.
void ResourceList::setResource(std::vector<int> ids) {
    ids_ = std::move(ids);
    for (const int id : ids_) ManagerInfo::onDataChange(this, InfoItem::kTopic, id, [this] { refresh(); });
    refresh();
}

// Reads every amount again, in the order of ids_, whichever item has changed.
void ResourceList::refresh() {
    std::vector<ItemCount> owned;
    for (const int id : ids_) owned.push_back({id, InfoItem::getNum(id)});
    setItems(std::move(owned));
}

void ResourceList::onCellInit(UILayout& ui, const Item& resource, int) {
    showItemIcon(ui, resource.base_id);
    ui.createLabelOnFlag("flag_num", resource.num);
}

RewardList::RewardList(const engine::Rect& rect, int cols)
    : ListOf(rect, {.cell = "cell_reward",
                    .extent = rect.height / cols,
                    .cols = cols,
                    .direction = DIRECTION_HORIZONTAL,
                    .isBounc = false,
                    .noEmptyText = true,
                    .centreShort = true}) {}

void RewardList::setUp() {
    ListOf::setUp();
    setTapGroup();
    addTap([](const Event& tap) { DropManager::popDetail(tap.data); });
}

// Turns the counts into rewards of the ITEM type and passes them to the inherited overload.
void RewardList::setItems(const std::vector<ItemCount>& items) {
    setItems(DropManager::convertDropList(DropType::ITEM, items));
}

void RewardList::onCellInit(UILayout& ui, const Item& reward, int) {
    UIFlag& place = ui.flag("flag_slot");
    // The flag's x is the margin on both sides: a cell of 100 with an x of 5 leaves a square slot
    // of 90.
    place.width = place.height = rect.height / cols - 2 * place.x;

    // The pool also holds the cells of reward lists of other sizes and looks.
    const auto kept = ui.getMember("flag_slot").as<DropSlot>();
    // Comparing widths is enough, because the place is square. A slot that differs has to go
    // before widgetOnFlag is asked for one.
    if (kept && (kept->width != place.width || kept->ui_title != slotName_)) kept->removeFromParent();

    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", slotName_);
    slot->setAlwaysShowNumber(alwaysShowNumber_);
    slot->setDrop(reward);
}
