/*
 * Shows one item's growth and stock on a bar and keeps them current in two ways: a data-change
 * listener refreshes at once, and a per-frame counter refreshes about once every 60 frames. Both
 * end in refresh(), which rewrites the number only when it has changed.
 */
#include "view/wild/item_growth.h"

#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "view/hud/resource_hint.h"
#include "view/hud/stock_bar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRefreshFrames = 60;
constexpr int kWidgets = 4;

}

Ref<ItemGrowth> ItemGrowth::createOnFlag(UILayout& bar, const std::string& flagName, int itemID, int index) {
    const auto widget = make<ItemGrowth>(itemID, index);
    bar.createNodeOnFlag(flagName, widget);
    return widget;
}

// Spreads the first periodic refresh by index: with 4 widgets and 60 frames, index 1 starts at 15,
// index 2 at 30 and index 4 at 60.
ItemGrowth::ItemGrowth(int itemID, int index)
    : UILayout("com_item_growth"), itemID_(itemID),
      counter_(static_cast<int>(std::floor(static_cast<double>(index) / kWidgets * kRefreshFrames))) {}

void ItemGrowth::setUp() {
    UILayout::setUp();
    createIconOnFlag("flag_icon", IconManager::getItemIcon(itemID_), {.fit = SCALE_TYPE::SMALL});
    tapArea("bg", [this](engine::Vec2) {
        const engine::Rect box = component("bg")->getScreenBox();
        ResourceHint::open({box.x + box.width, box.y + box.height / 2}, itemID_, true);
    });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, TextId(itemID_), [this] { refresh(); });
    addEnterFrame("growth", [this](double) { tick(); });
    refresh();
}

void ItemGrowth::tick() {
    // A counter of 15 is used up in 15 calls, and the 16th refreshes.
    if (counter_ > 0) {
        --counter_;
        return;
    }
    counter_ = kRefreshFrames;
    refresh();
}

void ItemGrowth::refresh() {
    const std::int64_t growth = InfoItem::getGrowth(itemID_).growth;
    // shownGrowth_ starts empty, so the first call writes the label even for a growth of 0.
    if (shownGrowth_ != growth) {
        shownGrowth_ = growth;
        replaceLabelOnFlag("flag_num", {growth});
    }
    const std::int64_t cap = InfoItem::getGrowthMax(itemID_).value_or(0);
    // A missing cap counts as 0 and leaves here, before the division below.
    if (growth <= 0 || cap <= 0) return StockBar::show(*this, std::nullopt);
    const double fill = static_cast<double>(InfoItem::getNum(itemID_)) / static_cast<double>(cap);
    StockBar::show(*this, StockBar::ofMaterial(fill, InfoBuilding::getProgressByMat(itemID_).best >= 1));
}
