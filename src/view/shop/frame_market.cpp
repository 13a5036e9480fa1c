/*
 * Shows a market's goods, sells them one at a time through a pop-up, and offers a manual refresh
 * when one can be paid for. The panel redraws on shop data changes and after each purchase or
 * manual refresh. What the refresh row shows is derived in nextRefresh, which works out the count
 * and cost, and showRefreshState, which turns them into one of three states. The goods arrive
 * through a callback, apart from that row.
 */
#include "view/shop/frame_market.h"

#include "model/order/info_order.h"
#include "model/shop/info_shop.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"
#include "view/pay/frame_season_guide.h"

namespace {

constexpr int kMarketColumns = 4;
constexpr int kMarketRefreshPerk = 3;

Row goodsOf(const proto::shopItem& entry) {
    return CsvParser::getCsvData("shop", entry.shop_id);
}

// A type with neither currency gives nothing, and preparePanel receives that empty value.
std::optional<int> currencyOf(int type) {
    if (type == InfoShop::kCoinMarket) return GameConfig::coin_item;
    if (type == InfoShop::kDiamondMarket) return GameConfig::zuan_item;
    return std::nullopt;
}

void addSeasonCardBadge(UILayout& screen, int perk) {
    FRAME_season_guide::addTo(screen, InfoOrder::kSeasonID, perk);
}

/// Buys one good at a time, and stays open.
class FRAME_market_buy final : public UI_base {
public:
    static void open(ShopItem entry, Callback<void()> onComplete) {
        PopManager::open(make<FRAME_market_buy>(std::move(entry), std::move(onComplete)));
    }

    FRAME_market_buy(ShopItem entry, Callback<void()> onComplete)
        : UI_base("frame_market_buy", BIG_TYPE::POP), data_(std::move(entry)), onComplete_(std::move(onComplete)) {}

private:
    void initUI() override {
        blockTouches("bg");
        showProductPage(*this, goodsOf(*data_));
        priceList_ = createListOnFlag<CostList>("flag_cost");
        priceList_->noEmptyText = true;
        button("bt_buy", [this] { buy(); });
    }

    void refresh() override {
        const Row goods = goodsOf(*data_);
        const bool isGone = isSoldOut(goods, *data_);
        showSoldOut(*this, isGone);
        show("bt_buy", !isGone);
        // A good that is gone gets an empty price list. Otherwise the list holds the one price
        // that buy() later checks, so the price shown and the price checked are the same.
        priceList_->setItems(isGone ? std::vector<ItemCount>() : std::vector{firstPriceOf(goods)});
    }

    void buy() {
        if (!checkPrice(priceList_->items())) return;
        // The pop-up is redrawn only if it is still open, but onComplete_ runs either way, so the
        // market behind it can catch up after the pop-up was closed early.
        InfoShop::buyMarket(goodsOf(*data_).integer("type"), data_->shop_id, [self = refOf(this)](const auto& reply) {
            showRewards(reply.rewards);
            if (!self->isCleanedUp()) self->refresh();
            self->onComplete_();
        });
    }

    ShopItem data_;
    Callback<void()> onComplete_;
    Ref<CostList> priceList_;
};

}

class LIST_market final : public ListOf<ShopItem> {
public:
    LIST_market(const engine::Rect& box, int columns)
        : ListOf(box, {.cell = "cell_market", .extent = 180, .cols = columns}) {}

private:
    void onCellInit(UILayout& ui, const ShopItem& entry, int) override {
        const Row goods = goodsOf(*entry);
        showProductSlot(ui, goods);
        showFirstPrice(ui, goods);
        showSoldOut(ui, isSoldOut(goods, *entry));
    }
};

void FRAME_market::open(const Ref<ClipOnMap>& npc, int type) {
    make<FRAME_market>(type)->openBeside(npc);
}

void FRAME_market::initUI() {
    const int moreCols =
        preparePanel(currencyOf(type_), [this] { return RefreshManager::getDesc(InfoShop::resetTypeOf(type_)); });
    // The refresh row moves by half of the added width and so stays centred, while the badge below
    // moves by all of it. With two more columns the row moves by one column width and the badge by
    // two.
    moveLeft({"flag_refresh_1", "flag_refresh_time_1", "flag_refresh_3", "flag_refresh_time_3", "label_out_refresh"},
             moreCols * kColumnWidth / 2);
    // The card's badge stands beside the panel, which grows to the left.
    moveLeft({"flag_season_guide"}, moreCols * kColumnWidth);

    list_ = createListOnFlag<LIST_market>("flag_list", kMarketColumns + moreCols);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        // The weak reference means an open pop-up does not keep the market alive; the callback
        // does nothing once the market is gone or cleaned up.
        FRAME_market_buy::open(tap.data, [self = weakOf(this)] {
            if (self && !self->isCleanedUp()) self->refresh();
        });
    });
    matList_ = createListOnFlag<CostList>("flag_cost");
    matList_->noEmptyText = true;
    button("bt_refresh", [this] { refreshByHand(); });
    if (type_ == InfoShop::kCoinMarket) addSeasonCardBadge(*this, kMarketRefreshPerk);
}

void FRAME_market::refresh() {
    InfoShop::getShopList(type_,
                          safeFunc([this](const std::vector<ShopItem>& goods) { list_->setItems(goods, true); }));
    showCounter();
    showRefreshState();
}

void FRAME_market::subscribe() {
    ManagerInfo::onDataChange(this, InfoShop::kTopic, [this] { refresh(); });
    startCountdown();
}

double FRAME_market::expiry() const {
    return InfoShop::getRefreshInfo(type_).time;
}

// Works out how many manual refreshes this period has seen and the cost of the next one. The cost
// stays empty when the table has no rows for the cost type, or when no materials are given for the
// next refresh. After two refreshes it asks for the third.
FRAME_market::NextRefresh FRAME_market::nextRefresh() const {
    const auto info = InfoShop::getRefreshInfo(type_);
    const int resetType = InfoShop::resetTypeOf(type_);
    // The stored count belongs to the period of countTime. Once the reset time has passed since
    // then, it counts as 0.
    NextRefresh next{RefreshManager::checkTimePassed(resetType, Time::now(), info.countTime) ? 0 : info.count};

    const bool hasPerk = type_ == InfoShop::kCoinMarket && InfoOrder::inSeason();
    // The season perk changes only which cost rows apply; the period of the count is still judged
    // by the market's own reset type.
    const int costType = hasPerk ? InfoOrder::getSeasonFunc(kMarketRefreshPerk) : resetType;
    if (!CsvParser::getFilteredData("refresh_cost", {{"type", costType}})) return next;
    if (const auto materials = RefreshManager::get(costType, next.count + 1).materials) {
        // The cost is created before it is filled, so an empty list of materials still means that
        // a refresh is offered.
        next.cost.emplace();
        for (const auto& material : *materials) next.cost->push_back({material.base_id, material.num});
    }
    return next;
}

void FRAME_market::showRefreshState() {
    enum State { kNoManualRefresh = 1, kOffered = 2, kUsedUp = 3 };
    const NextRefresh next = nextRefresh();
    // Without a cost, the count tells the two other cases apart: 0 means there was no manual
    // refresh to begin with, while 3 means they have been used up.
    const State state = next.cost ? kOffered : next.count == 0 ? kNoManualRefresh : kUsedUp;

    show("bt_refresh", state == kOffered);
    show("label_out_refresh", state == kUsedUp);
    matList_->setVisible(state == kOffered);
    if (next.cost) matList_->setItems(*next.cost);
    // The values of State double as the suffixes of the layout's flags. The time labels are
    // removed from all three places, since the one in use moves with the state.
    for (const int place : {kNoManualRefresh, kOffered, kUsedUp}) {
        show(fmt::format("flag_refresh_{}", place), place == state);
        removeLabelOnFlag(fmt::format("flag_refresh_time_{}", place));
    }
    // This has to be set before refreshTime, so that the time is drawn at the place of the new
    // state.
    timeFlag = fmt::format("flag_refresh_time_{}", static_cast<int>(state));
    refreshTime(true);
}

void FRAME_market::refreshByHand() {
    // Asked again at the tap, because the offer may have changed since the button was last drawn.
    if (!nextRefresh().cost) return;
    InfoShop::refresh(type_, [self = refOf(this)] {
        Alert::open(getSrcText("刷新成功"));
        if (!self->isCleanedUp()) self->refresh();
    });
}
