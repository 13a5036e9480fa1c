/*
 * Runs a merchant's screen: goods with prices and cooldowns on one side, the carried bag on the
 * other. The goods are drawn once the merchant's information has come, and again after a purchase.
 * Drags in the bag change a BagArrangement, from which the bag list is filled. A purchase starts
 * from that arrangement's ifDirty, and its reply reloads both the bag and the goods.
 */
#include "view/shop/frame_merchant.h"

#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_services.h"
#include "model/item/info_item_shop.h"
#include "model/shop/info_shop.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "view/bag/bag_arrangement.h"
#include "view/bag/list_bag.h"
#include "view/common/item_lists.h"
#include "view/shop/goods_view.h"
#include "world/unit/npc.h"

namespace {

constexpr int kBagColumns = 4;
constexpr double kResourceWidth = 165;
constexpr int kShadowCurrency = 101400;
constexpr const char* kCooldownTask = "buy_cd_loop";

Row merchantGoodsOf(const proto::shopItem& entry) {
    return CsvParser::getCsvData("shop", entry.shop_id);
}

class LIST_merchant final : public ListOf<ShopItem> {
public:
    explicit LIST_merchant(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_merchant", .extent = 120, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const ShopItem& entry, int) override {
        const Row goods = merchantGoodsOf(*entry);
        const Row item = CsvParser::getCsvData("item", goods["product_id"]);
        showProductSlot(ui, goods);
        ui.createLabelOnFlag("flag_name", item.text("name"));
        ui.createLabelOnFlag("flag_desc", item.text("desc"));
        showFirstPrice(ui, goods, "icon_cost");
        ui.show("bt_buy", entry->soldout == 0);
        showSoldOut(ui, entry->soldout != 0);

        // A sold out good, or one without a cooldown, gets an end time of 0, so the timer is
        // hidden on the first call.
        const bool mayCoolDown = entry->soldout == 0 && goods.isSet("buy_cd");
        const double end =
            mayCoolDown ? InfoItemShop::getRefreshTime(InfoItemShop::TYPE::SHOP, goods.id()).value_or(0) : 0;
        // The task is added before the direct call below, so that a cooldown already over removes
        // it at once.
        ui.addEnterFrame(kCooldownTask, [&ui, end] { showCooldown(ui, end); });
        showCooldown(ui, end);
    }

    // The task holds a reference to the cell, so it must not go on running after the cell is
    // removed.
    void onCellRemove(UILayout& ui, const ShopItem&, int) override { ui.removeEnterFrame(kCooldownTask); }

    // Draws the time left and ends its own task at zero. With an end of 500, time 480 shows 20
    // seconds, and time 500 hides the timer.
    static void showCooldown(UILayout& ui, double end) {
        const double left = end - Time::time();
        ui.show("buy_cd", left > 0);
        if (left > 0) {
            ui.createLabelOnFlag("flag_buy_cd", Time::format(left));
        } else {
            ui.removeLabelOnFlag("flag_buy_cd");
            ui.removeEnterFrame(kCooldownTask);
        }
    }
};

}

void FRAME_merchant::open(const Ref<Npc>& npc, int shopType) {
    make<FRAME_merchant>(npc->eventData->index, shopType)->openBeside(npc);
}

void FRAME_merchant::initUI() {
    coverScreen("mask1");
    coverScreen("mask2");
    list_ = createListOnFlag<LIST_merchant>("flag_shop_list");
    list_->useHolder();
    list_->addTap([this](const auto& tap) { onGoodsTap(tap); });
    initBagList();
    button("bt_sort", [this] { bag_->tidy(); });

    // The second currency of the shadow merchant takes the place of the coins, so the diamonds
    // come first there and last elsewhere.
    const bool isShadow = shopType_ == InfoShop::kShadowMerchant;
    createListOnFlag<ResourceListH>("flag_resource", "cell_cost", kResourceWidth)
        ->setResource(isShadow ? std::vector{GameConfig::zuan_item, kShadowCurrency}
                               : std::vector{GameConfig::coin_item, GameConfig::zuan_item});
    InfoDungeon::getMerchantInfo(eventIndex_, shopType_, safeFunc([this] { refreshShopList(); }), {});
}

void FRAME_merchant::initBagList() {
    bagList_ = createListOnFlag<LIST_bag>("flag_bag_list", kBagColumns);
    bagList_->setSelectEnabled(true);
    bagList_->setPickable(true, {.oneDirection = true});
    bagList_->addPick([this](const auto& pick) {
        // Each phase other than the end counts as a move.
        pick.state == engine::TouchPhase::Ended ? onPickEndedBag(pick) : onPickMovedBag(pick);
    });
    bagList_->addTap([this](const auto& tap) {
        bagList_->setUnselected();
        DropManager::popDetail(tap.data);
    });
    // The callback reads bag_, so reload() may only be called once bag_ has been assigned.
    bag_ = make<BagArrangement>(refOf(this), [this] { bagList_->setItems(bag_->entries(), true); });
    bag_->reload();
}

double FRAME_merchant::focusX() const {
    // The middle of the gap between the two backgrounds: a right edge at 400 and a left one at 440
    // give 420.
    return (component("bg1")->rect().right() + component("bg2")->x) / 2;
}

void FRAME_merchant::onClose() {
    bag_->ifDirty();
}

void FRAME_merchant::refreshShopList() {
    list_->setItems(InfoShop::getShopItems(shopType_), true);
}

// The slot and the price are tested first, so their details open even for a good that is sold out
// or cooling down. Only a tap on the buy button goes on to the price and cooldown checks.
void FRAME_merchant::onGoodsTap(const ListOf<ShopItem>::Event& tap) {
    const Row goods = merchantGoodsOf(*tap.data);
    const engine::Vec2 point = list_->toScreen(tap.point);
    if (tap.ui->hitTestByFlag("flag_slot", point, true)) return openItemDetail(productOf(goods));
    if (tap.ui->hitTestByFlag("icon_cost", point, true)) return openItemDetail(firstPriceOf(goods));
    if (tap.data->soldout != 0 || !tap.ui->hitTestByComponent("bt_buy", point, true)) return;

    if (!checkPrice({firstPriceOf(goods)})) return;
    if (goods.isSet("buy_cd") && !InfoItemShop::checkRefreshTime(InfoItemShop::TYPE::SHOP, goods.id())) return;
    // The entry is copied into the callback, since the tap event may be over by the time it runs.
    bag_->ifDirty([self = refOf(this), entry = tap.data] { self->buy(entry); });
}

void FRAME_merchant::buy(const ShopItem& entry) {
    const auto bought = [self = refOf(this)](const proto::shopPurchase& reply) {
        // The rewards are shown even if the panel was closed before the reply; only the redrawing
        // needs it open.
        showRewards(reply.rewards);
        if (self->isCleanedUp()) return;
        self->bag_->reload();
        self->refreshShopList();
    };
    InfoDungeon::getMerchant(eventIndex_, shopType_, entry->shop_id, bought, {});
}

std::optional<int> FRAME_merchant::getBagListHitIndex(engine::Vec2 point) const {
    const auto hit = bagList_->hitTestCell(point);
    // Slots count from 1, so the last carried slot is included: with an amount of 20, cell 20 is a
    // target and cell 21 is not.
    return hit && hit->index <= InfoBag::getAmount() ? std::optional(hit->index) : std::nullopt;
}

void FRAME_merchant::onPickMovedBag(const ListOf<rewardInfo>::Event& pick) {
    bagList_->setSelectedIndex(getBagListHitIndex(pick.point));
}

void FRAME_merchant::onPickEndedBag(const ListOf<rewardInfo>::Event& pick) {
    bagList_->setUnselected();
    const std::optional<int> target = getBagListHitIndex(pick.point);
    // The entry's own slot number moves with it, so it is where the arrangement holds it.
    if (target == pick.data.bagIndex) return;
    // A drop outside the carried slots leaves the arrangement alone. The list is still filled
    // again from it, so that it shows the entries where the arrangement has them.
    if (target) bag_->putBagTo(pick.data.bagIndex, *target);
    bagList_->setItems(bag_->entries(), true);
}
