/*
 * Shared drawing and panel logic for shop screens: free functions fill flags of a cell or dialog
 * from a goods row, and the panel base adds a currency counter and a countdown. A panel calls
 * preparePanel first, because it stores the currency that showCounter draws and widens the layout.
 * The countdown then runs on its own from the frame loop, reading expiry() afresh each time and
 * asking for a refresh once that moment has passed.
 */
#include "view/shop/goods_view.h"

#include "model/drop/drop_manager.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/item/list_item_detail.h"

#include <cmath>

namespace {

constexpr int kFrontDepth = UILayout::kLabelDepth + 10;
constexpr double kDescriptionSpace = 10;
constexpr double kShadowOpacity = 100;

}

void showProductSlot(UILayout& cell, const Row& goods) {
    const auto slot = cell.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, productOf(goods)});
}

void showFirstPrice(UILayout& cell, const Row& goods, const std::string& iconFlag) {
    // A cell may have shown other goods before, so a row without a price clears the icon, the
    // shadow and the number.
    if (!goods.isSet("cost_id_1")) {
        cell.removeIconOnFlag(iconFlag);
        cell.removeIconOnFlag("flag_cost_shadow");
        cell.removeLabelOnFlag("flag_cost_num");
        return;
    }
    const std::string icon = IconManager::getItemIcon(goods["cost_id_1"]);
    // The shadow is the same icon tinted black and made translucent, created before the icon
    // itself.
    if (const auto shadow = cell.createIconOnFlag("flag_cost_shadow", icon, {.fit = SCALE_TYPE::SMALL})) {
        shadow->setColor(engine::kBlack);
        shadow->setOpacity(kShadowOpacity);
    }
    cell.createIconOnFlag(iconFlag, icon, {.fit = SCALE_TYPE::SMALL});
    // The comparison is strict: owning exactly the price, say 50 of 50, is not short.
    const bool isShort = InfoItem::getNum(goods.integer("cost_id_1")) < goods.integer64("cost_num_1");
    cell.createLabelOnFlag("flag_cost_num", goods.text("cost_num_1"),
                           isShort ? LabelStyle{.color = Style::red} : LabelStyle());
}

void showSoldOut(UILayout& ui, bool isSoldOut) {
    // Raised above the label depth, so the mark also covers texts.
    ui.component("soldout")->setDepth(kFrontDepth);
    ui.show("soldout", isSoldOut);
}

void showProductPage(UI_base& dialog, const Row& goods) {
    const ItemCount product = productOf(goods);
    const Row item = CsvParser::getCsvData("item", product.base_id);
    const auto slot = dialog.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    slot->setDrop({DropType::ITEM, product});
    slot->setDetailEnabled(true);
    dialog.createLabelGroupOnFlag("flag_name", {item.text("name"), " x ", product.num});

    const auto description = LIST_item_detail::createOn(dialog);
    description->setSpace(kDescriptionSpace, kDescriptionSpace);
    // The holder and its background depend on whether describe() produced contents, so it has to
    // run before they are shown or hidden.
    const bool hasContents = description->describe(item);
    dialog.show("holder", hasContents);
    dialog.show("holder_bg", hasContents);
    if (hasContents) description->useHolder();
}

bool checkPrice(const std::vector<ItemCount>& price) {
    if (InfoItem::checkCost(price)) return true;
    Alert::open(getSrcText("消耗物品不足"));
    return false;
}

void showRewards(const std::vector<proto::serverReward>& rewards, const std::string& title) {
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, title);
}

void openItemDetail(const ItemCount& item) {
    DropManager::popDetail({DropType::ITEM, item});
}

int ShopPanel::preparePanel(std::optional<int> currency, Callback<std::string()> describeSchedule) {
    currency_ = currency;
    coverScreen();
    blockTouches("bg");
    blockTouches("bg1");
    // The text is built at each tap, so it can follow a schedule that changes while the panel is
    // open.
    tapArea("refresh_time_bg", [describeSchedule] { POP_msg::open(describeSchedule()); });
    show("cost_bg", currency.has_value());
    // The closure keeps only the item's id and reads the count on tap, so the detail shows the
    // amount owned then, not the one at opening.
    if (currency) tapArea("cost_bg", [item = *currency] { openItemDetail({item, InfoItem::getNum(item)}); });

    const int moreCols = extraColumns(kColumnWidth);
    const double extra = moreCols * kColumnWidth;
    // Backgrounds and list grow by whole columns, for example 2 * 160 = 320, and the parts listed
    // next shift by the same distance to keep their places against them.
    widenLeft({"bg", "bg1", "mask", "flag_list", "refresh_time_bg"}, extra);
    moveLeft({"cost_bg", "flag_cost_icon", "flag_cost_num", "holder", "holder_bg"}, extra);
    return moreCols;
}

void ShopPanel::showCounter() {
    if (!currency_) return;
    createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(*currency_), {.fit = SCALE_TYPE::SMALL});
    createLabelOnFlag("flag_cost_num", InfoItem::getNum(*currency_));
}

void ShopPanel::startCountdown() {
    // The forced call draws the label at once and does not call refresh(), even when the time is
    // already over.
    refreshTime(true);
    addEnterFrame("refreshTimeLoop", [this] { refreshTime(); });
}

void ShopPanel::refreshTime(bool forceRefresh) {
    // Rounding down makes the value negative as soon as expiry is passed: 0.4 seconds late gives
    // -1, while 0.4 seconds early gives 0.
    const double left = std::floor(expiry() - Time::now());
    // The loop runs every frame, but the label is redrawn only when the whole second changes.
    if (left == currentTimeLeft_ && !forceRefresh) return;
    currentTimeLeft_ = left;
    createLabelOnFlag(timeFlag, Time::showMin(std::max(left, 0.0)));
    if (left < 0 && !forceRefresh) refresh();
}
