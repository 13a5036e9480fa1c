/*
 * Drives the purchase dialog for one shop entry: the player picks a count by slider or plus and
 * minus buttons, and a purchase is sent through the provider. Changes of the count go through
 * setCount, which clamps it to maxCount and redraws slider, number and prices together. A change
 * of the item data or a finished purchase runs refresh, which asks the provider again whether the
 * entry is still on sale.
 */
#include "view/shop/frame_any_buy.h"

#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/shop/goods_view.h"

#include <algorithm>

namespace {

constexpr int kPriceRows = 3;

}

void FRAME_any_buy::open(ShopProvider& shop, ShopItem entry, Callback<void()> onComplete) {
    PopManager::open(make<FRAME_any_buy>("frame_any_buy", shop, std::move(entry), std::move(onComplete)));
}

void FRAME_any_buy::openBig(ShopProvider& shop, ShopItem entry, Callback<void()> onComplete) {
    PopManager::open(make<FRAME_any_buy>("frame_big_buy", shop, std::move(entry), std::move(onComplete)));
}

FRAME_any_buy::FRAME_any_buy(std::string layout, ShopProvider& shop, ShopItem entry, Callback<void()> onComplete)
    : UI_base(std::move(layout), BIG_TYPE::POP), shop_(shop), entry_(std::move(entry)),
      onComplete_(std::move(onComplete)) {}

void FRAME_any_buy::initUI() {
    blockTouches("bg");
    showProductPage(*this, goods());

    UIFlag& prices = flag("flag_cost");
    const double rowHeight = prices.height / kPriceRows;
    // Centres the price rows in a flag made for three: with one price and a height of 120,
    // rowHeight is 40 and y drops by (3 - 1) * 40 / 2 = 40. The list is created on the flag
    // afterwards, so it has to come first.
    prices.y -= (kPriceRows - std::ssize(priceOf(goods()))) * rowHeight / 2;
    costList_ = createListOnFlag<CostList>("flag_cost", "cell_cost", rowHeight);
    costList_->noEmptyText = true;

    // Share 0 gives 1 and share 1 gives the maximum; with a maximum of 11, a share of 0.57 is cut
    // from 5.7 to 5 and gives 6.
    createScrollerByTag("bar", "flag_bar",
                        [this](double share, bool) { setCount(static_cast<int>((maxCount() - 1) * share) + 1); });
    button("bt_add", [this] { setCount(count_ + 1); });
    button("bt_minus", [this] { setCount(count_ - 1); });
    button("bt_buy", [this] { buy(); });
}

void FRAME_any_buy::refresh() {
    const auto supply = shop_.supplyOf(*entry_);
    const bool isOnSale = supply == ShopProvider::Supply::OnSale;
    showSoldOut(*this, !isOnSale);
    component("soldout")->removeLabel();
    if (supply == ShopProvider::Supply::Owned)
        component("soldout")->addLabel(getSrcText("已拥有"), {.color = Style::enableColor});

    for (const char* control : {"bt_buy", "bt_add", "bt_minus", "bar", "bar_bg"}) show(control, isOnSale);
    costList_->setVisible(isOnSale);
    if (isOnSale) {
        // Sets the same count again because the maximum may have fallen since, for instance after
        // a purchase spent the currency.
        setCount(count_);
    } else {
        removeLabelOnFlag("flag_num");
    }
}

void FRAME_any_buy::subscribe() {
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refresh(); });
}

// The lowest of the configured limit, what the player can pay and what is left in stock. With a
// limit of 100, 250 owned at a price of 30 and 4 of 10 sold, that is min(100, 8, 6) = 6. A stock
// of 0 means no stock limit.
int FRAME_any_buy::maxCount() const {
    const std::int64_t limit = CsvParser::getConfig("buy_max").integer();
    std::int64_t affordable = limit;
    for (const ItemCount& cost : priceOf(goods())) {
        // A price of zero sets no bound and must not reach the division.
        if (cost.num > 0) affordable = std::min(affordable, InfoItem::getNum(cost.base_id) / cost.num);
    }
    const int stock = shop_.stockOf(goods());
    return std::max<int>(1, std::min(affordable, stock == 0 ? limit : stock - entry_->soldout));
}

void FRAME_any_buy::setCount(int count) {
    const int most = maxCount();
    count_ = std::clamp(count, 1, most);
    // With a maximum of 1 the slider has no range, and the division would be by zero. Otherwise 3
    // of 5 stands at 0.5.
    setScollerProgressByTag("flag_bar", most > 1 ? (count_ - 1.0) / (most - 1) : 0);
    replaceLabelOnFlag("flag_num", {count_});
    costList_->setItems(priceOf(goods(), count_));
}

void FRAME_any_buy::buy() {
    // A count of 1 can be chosen without the means to pay for it, so the price is checked here
    // before anything is sent.
    if (!checkPrice(priceOf(goods(), count_))) return;
    // The strong reference keeps the dialog object alive until the reply, even if it was closed
    // meanwhile; hence the isCleanedUp checks before its interface is touched.
    shop_.buy(entry_->shop_id, count_, [self = refOf(this)](const proto::shopPurchase& reply) {
        // The dialog stays open for another purchase, but is not drawn under the rewards: their band and prompt would
        // stand over its words.
        if (!reply.rewards.empty() && !self->isCleanedUp()) {
            self->setVisible(false);
            POP_reward::openMixed(reply.rewards, [self] {
                if (!self->isCleanedUp()) self->setVisible(true);
            });
        } else {
            showRewards(reply.rewards);
        }
        if (!self->isCleanedUp()) self->refresh();
        // Runs for a closed dialog too, so the opener still learns of the purchase.
        self->onComplete_();
    });
}
