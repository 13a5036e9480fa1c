/*
 * Lets the player choose how many of one held item to sell, previews what that count brings, and
 * sends the sale. Buttons and slider both go through setCount, which keeps slider, number and
 * price in step. Confirming passes a zero check, and a question for rarer items, before sell sends
 * the request; the reply lowers the held count and then starts over from zero or closes the
 * pop-up.
 */
#include "view/shop/frame_item_sell.h"

#include "model/shop/info_shop.h"
#include "model/shop/sell_value.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/shop/goods_view.h"

#include <algorithm>

namespace {

constexpr double kTextMargin = 13;
constexpr double kItemSellShadowOpacity = 60;

}

void FRAME_item_sell::open(const ItemCount& itemInfo, Callback<void()> onComplete) {
    PopManager::open(make<FRAME_item_sell>(itemInfo, std::move(onComplete)));
}

void FRAME_item_sell::initUI() {
    blockTouches("bg");
    const Row item = CsvParser::getCsvData("item", held_.base_id);
    createLabelOnFlag("flag_name", item.text("name"), {.wrap = true});
    const auto description = createTextAreaOnFlag("flag_desc");
    description->setSpace(kTextMargin, kTextMargin);
    description->setText(StringUtil::expandLineBreaks(item.text("desc")), {.align = Style::left, .wrap = true});

    // count_ is still 0 here, so only the kind of currency is read; the amount is drawn by
    // setCount.
    const std::string priceIcon = IconManager::getItemIcon(price().base_id);
    createIconOnFlag("flag_price_shadow", priceIcon, {.fit = SCALE_TYPE::SMALL})->setOpacity(kItemSellShadowOpacity);
    createIconOnFlag("flag_price_icon", priceIcon, {.fit = SCALE_TYPE::SMALL});
    tapArea("price_bg", [this] { openItemDetail(price()); });

    // The cast drops the fraction: with 7 held, a share of 0.5 gives 3, and setCount then puts the
    // slider at 3/7.
    createScrollerByTag("bar", "flag_bar",
                        [this](double share, bool) { setCount(static_cast<std::int64_t>(held_.num * share)); });
    button("bt_add", [this] { setCount(count_ + 1); });
    button("bt_minus", [this] { setCount(count_ - 1); });
    button("bt_confirm", [this] { confirm(); });
}

void FRAME_item_sell::refresh() {
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::ITEM, held_});
    setCount(0);
}

ItemCount FRAME_item_sell::price() const {
    return sellValueOf({held_.base_id, count_});
}

void FRAME_item_sell::setCount(std::int64_t count) {
    // The clamp lets the plus and minus buttons step without checking the ends themselves.
    count_ = std::clamp<std::int64_t>(count, 0, held_.num);
    setScollerProgressByTag("flag_bar", held_.num > 0 ? static_cast<double>(count_) / held_.num : 0);
    createLabelOnFlag("flag_num", count_);
    createLabelOnFlag("flag_price", price().num);
}

void FRAME_item_sell::confirm() {
    if (count_ == 0) return Alert::open(getSrcText("请选择出售数量"));
    const int quality = CsvParser::getCsvData("item", held_.base_id).integer("quality");
    if (quality <= CsvParser::getConfig("itemsell_tips_quality").integer()) return sell();
    POP_notice::open(getSrcText("出售的道具是稀有道具，确定要这么做吗？"),
                     {.confirmFunc = safeFunc([this] { sell(); })});
}

void FRAME_item_sell::sell() {
    // The count is copied because count_ may change before the reply. The reference keeps the
    // panel's callback usable even if the panel was closed meanwhile.
    const auto sold = [self = refOf(this), count = count_](const auto& reply) {
        if (!self->isCleanedUp()) self->showSale(count);
        showRewards(reply.rewards, getSrcText("获得回报"));
        self->onComplete_();
    };
    InfoShop::sell(DropType::ITEM, InfoShop::kItemTab, {{.item_id = held_.base_id, .item_num = count_}}, sold);
}

void FRAME_item_sell::showSale(std::int64_t sold) {
    held_.num -= sold;
    if (held_.num > 0) return refresh();
    closeSelf();
}
