/*
 * Sells the goods of the "union_shop" table for guild funds. The shop lists what InfoUnion holds,
 * and each sold-out cell counts down by itself until its good is back. A tap on a cell opens a
 * pop-up on a copy of the good, together with a callback that refreshes the shop after a
 * successful purchase. Both views find the table row by goods_id and treat a good as sold out
 * while Time::now() lies before its refresh_time.
 */
#include "view/union/frame_union_shop.h"

#include "model/item/info_item.h"
#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/item/list_item_detail.h"
#include "view/shop/goods_view.h"
#include "view/union/tap_guard.h"

#include <cmath>

namespace {

constexpr int kColumns = 3;
constexpr double kColumnWidth = 200;
constexpr int kMostExtra = 2;
constexpr double kShopRowHeight = 220;
constexpr double kBottomMargin = 2;
constexpr double kShopHolderSpace = 5;
constexpr double kShadowOpacity = 100;
constexpr double kMaskOpacity = 100;
constexpr int kCellPrices = 2;
constexpr int kPriceRows = 3;
constexpr double kDescriptionSpace = 10;
constexpr const char* kSoldOutLoop = "soldout_loop";

Row goodsRow(const proto::unionShopGoods& goods) {
    return CsvParser::getCsvData("union_shop", goods.goods_id);
}

std::vector<ItemCount> fundsPrice(const Row& row) {
    return itemCounts(row, "cost_id_", "cost_num_");
}

std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// Fills the n-th price of a cell. If the row has no n-th cost, icon, shadow and number are
// removed, so nothing stays from an earlier fill of the same cell.
void showPrice(UILayout& ui, const Row& row, int n) {
    const std::string icon = numbered("flag_cost_icon_", n);
    const std::string shadow = numbered("flag_cost_shadow_", n);
    const std::string count = numbered("flag_cost_num_", n);
    if (!row.isSet(numbered("cost_id_", n))) {
        ui.removeIconOnFlag(icon);
        ui.removeIconOnFlag(shadow);
        ui.removeLabelOnFlag(count);
        return;
    }
    const int itemID = row.integer(numbered("cost_id_", n));
    const std::string picture = IconManager::getItemIcon(itemID);
    // The shadow is the item's own picture, tinted black and faded, on a flag of its own.
    if (const auto dark = ui.createIconOnFlag(shadow, picture, {.fit = SCALE_TYPE::SMALL})) {
        dark->setColor(Style::black);
        dark->setOpacity(kShadowOpacity);
    }
    ui.createIconOnFlag(icon, picture, {.fit = SCALE_TYPE::SMALL});
    if (!ui.getFlagByTag(count)) return;
    // The number turns red only when the guild holds less than the price: 79 against 80 is red,
    // exactly 80 is not.
    const std::int64_t price = row.integer64(numbered("cost_num_", n));
    ui.createLabelOnFlag(count, price,
                         InfoUnion::getResourceNum(itemID) < price ? LabelStyle{.color = Style::red} : LabelStyle{});
}

// The whole second a cell last drew, kept on the cell itself, so that its frame loop redraws once
// a second instead of on each frame.
struct SoldOutClock {
    double shownSecond = -1;
};

/// Shows the overlay and its countdown while the good is sold out; says whether it still is.
bool showSoldOutState(UILayout& ui, double refreshTime) {
    const double now = Time::now();
    // The comparison is strict: at the very moment of refreshTime the good is back, and a time in
    // the past also counts as available.
    const bool soldOut = now < refreshTime;
    showSoldOut(ui, soldOut);
    ui.show("label_soldout", soldOut);
    if (soldOut) {
        ui.createLabelOnFlag("flag_soldout_time", Time::showMin(refreshTime - now));
    } else {
        ui.removeLabelOnFlag("flag_soldout_time");
    }
    return soldOut;
}

}

LIST_union_shop::LIST_union_shop(const engine::Rect& box, int cols)
    : ListOf(box, {.cell = "cell_union_shop", .extent = kShopRowHeight, .cols = cols, .bottomSpace = kBottomMargin}) {}

void LIST_union_shop::onCellInit(UILayout& ui, const Item& goods, int) {
    ui.setVisible(true);
    const Row row = goodsRow(goods);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, ItemCount{row.integer("product_id"), row.integer64("product_num")}});
    for (int n = 1; n <= kCellPrices; ++n) showPrice(ui, row, n);

    const double refreshTime = static_cast<double>(goods.refresh_time);
    // The clock is stamped and any loop of an earlier fill dropped before the first draw. A new
    // loop is added only for a good that is sold out right now.
    ui.attachment<SoldOutClock>().shownSecond = std::floor(Time::now());
    ui.removeEnterFrame(kSoldOutLoop);
    if (!showSoldOutState(ui, refreshTime)) return;
    ui.addEnterFrame(kSoldOutLoop, [&ui, refreshTime](double) {
        SoldOutClock& clock = ui.attachment<SoldOutClock>();
        const double second = std::floor(Time::now());
        // With refreshTime 100 and a cell filled at 97.4, frames before 98 return here. The first
        // frame from 98 on redraws, and the first one from 100 on hides the overlay and ends the
        // loop.
        if (second == clock.shownSecond) return;
        clock.shownSecond = second;
        if (!showSoldOutState(ui, refreshTime)) ui.removeEnterFrame(kSoldOutLoop);
    });
}

// The loop holds a bare reference to the cell, so it must stop when the cell is taken out of the
// list.
void LIST_union_shop::onCellRemove(UILayout& ui, const Item&, int) {
    ui.removeEnterFrame(kSoldOutLoop);
}

// ---- The shop

void FRAME_union_shop::open(const Ref<ClipOnMap>& character) {
    make<FRAME_union_shop>()->openBeside(character, kMaskOpacity);
}

void FRAME_union_shop::initUI() {
    coverScreen();
    blockTouches("bg");
    // Each extra column adds 200 to the width: one extra gives four columns, two give five. The
    // flags are widened before the list is created, because the list takes its box from
    // "flag_list".
    const int extra = extraColumns(kColumnWidth, kMostExtra);
    const double more = extra * kColumnWidth;
    if (extra > 0) {
        widenLeft({"flag_cost", "flag_list", "cost_bg", "bg", "bg1", "mask"}, more);
        moveLeft({"holder", "holder_bg"}, more);
    }
    list_ = createListOnFlag<LIST_union_shop>("flag_list", kColumns + extra);
    list_->setTapGroup("list_click");
    list_->setHolders({component("holder")}, false, kShopHolderSpace);
    list_->addTap([this](const auto& tap) {
        // The pop-up can outlive the shop, so its callback holds the shop weakly and does nothing
        // once it is cleaned up.
        FRAME_union_buy::open(tap.data, [self = weakOf(this)] {
            if (self && !self->isCleanedUp()) self->refresh();
        });
    });
    const UIFlag& funds = flag("flag_cost");
    funds_ = createListOnFlag<ResourceList>("flag_cost", "cell_cost", funds.height / 2);
}

// The goods are redrawn when the reply arrives, which may be after the shop has closed. The funds
// are drawn at once from what InfoUnion already holds.
void FRAME_union_shop::refresh() {
    InfoUnion::getUnionShopList([self = weakOf(this)](const auto&) {
        if (self && !self->isCleanedUp()) self->list_->setItems(InfoUnion::getUnionShopItems(), true);
    });
    funds_->setItems(InfoUnion::getUnionRes());
}

void FRAME_union_shop::subscribe() {
    ManagerInfo::onDataChange(this, InfoUnion::kTopic, [this](const auto&) { refresh(); });
    // Asks for the guild's own data once and redraws only the funds with it; the goods list is
    // left alone.
    InfoUnion::getSelfInfo(safeFunc([this](const auto&) { funds_->setItems(InfoUnion::getUnionRes()); }));
}

// ---- Buying

void FRAME_union_buy::open(const proto::unionShopGoods& goods, Callback<void()> onComplete) {
    PopManager::open(make<FRAME_union_buy>(goods, std::move(onComplete)));
}

FRAME_union_buy::FRAME_union_buy(const proto::unionShopGoods& goods, Callback<void()> onComplete)
    : UI_base("frame_union_buy", BIG_TYPE::POP), goods_(goods), onComplete_(std::move(onComplete)) {}

void FRAME_union_buy::initUI() {
    blockTouches("bg");
    const Row row = goodsRow(goods_);
    const ItemCount product{row.integer("product_id"), row.integer64("product_num")};
    const auto slot = widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    slot->setDrop({DropType::ITEM, product});
    slot->setDetailEnabled(true);
    const LabelStyle golden{.color = Style::golden};
    createLabelGroupOnFlag(
        "flag_name",
        {{CsvParser::getCsvData("item", product.base_id).text("name"), golden}, " x ", {product.num, golden}});

    const auto description = LIST_item_detail::createOn(*this);
    description->setSpace(kDescriptionSpace, kDescriptionSpace);
    const bool hasContents = description->describe(CsvParser::getCsvData("item", product.base_id));
    show("holder", hasContents);
    show("holder_bg", hasContents);
    if (hasContents) description->setHolders({component("holder")}, false, kShopHolderSpace);

    UIFlag& prices = flag("flag_cost");
    const double rowHeight = prices.height / kPriceRows;
    // Centres the rows in a block made for three: with a height of 90 a row takes 30, so a single
    // price moves y by 30 and three prices by nothing. This has to happen before the list is
    // created on the flag.
    prices.y -= (kPriceRows - static_cast<double>(fundsPrice(row).size())) * rowHeight / 2;
    cost_ = createListOnFlag<CostList>("flag_cost", "cell_cost", rowHeight);
    cost_->setIsUnion(true);
    button("bt_buy", [this] { buy(); });
}

void FRAME_union_buy::refresh() {
    // soldOut_ is only ever set, never cleared. goods_ is a copy with the refresh_time from before
    // the purchase, so the flag is what remembers a buy made here, and the button does not return
    // while the pop-up is open.
    if (Time::now() < static_cast<double>(goods_.refresh_time)) soldOut_ = true;
    show("bt_buy", !soldOut_);
    cost_->setVisible(!soldOut_);
    showSoldOut(*this, soldOut_);
    if (!soldOut_) cost_->setItems(fundsPrice(goodsRow(goods_)));
}

void FRAME_union_buy::subscribe() {
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this](const auto&) { refresh(); });
}

void FRAME_union_buy::buy() {
    // The tap guard comes first, so a refused tap neither raises the alert nor sends a request.
    if (!acceptTap(lastBuy_)) return;
    if (!InfoUnion::checkCost(cost_->items()).covered) return Alert::open(getSrcText("消耗物品不足"));
    // The strong reference keeps the pop-up alive until the reply, so onComplete_ runs even if the
    // player has closed it. soldOut_ is set first because refresh() reads it.
    InfoUnion::unionShopbuy(goods_.goods_id, [self = refOf(this)](const auto&) {
        self->soldOut_ = true;
        if (!self->isCleanedUp()) self->refresh();
        self->onComplete_();
    });
}
