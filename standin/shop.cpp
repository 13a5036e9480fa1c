/*
 * Runs the two market shelves, the merchants' stalls of a dungeon run, and the sale of a player's
 * belongings. Market shelves and stalls are both filled by drawGoods and charged through
 * chargeForGood, which counts a purchase on the list it was given, while the callers hand out the
 * product. The account's shopShelves hold the goods; shopTimes holds when a market restocks and
 * how often it was refreshed. Nothing here runs on a timer: a market is renewed when it is listed
 * after its time or refreshed for a payment, and a stall is stocked on its first request.
 */
#include "model/item/info_item_shop.h"
#include "model/shop/info_shop.h"
#include "model/shop/sell_value.h"
#include "proto/dungeon.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/bag.h"
#include "standin/card.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"
#include "standin/sigil.h"

namespace standin {
namespace {

// The most weighted rows that one list takes; rows without a weight come on top. With 3 unweighted
// rows, a pool of 20 gives 11 goods and a pool of 5 gives 8.
constexpr int kDrawnGoods = 8;

/// Every row of the type that has no `weight`, and some of the others.
proto::shopGoods drawGoods(Account& account, int type) {
    proto::shopGoods goods;
    const auto offer = [&](const Row& row) { goods.items.edit().push_back({.shop_id = row.id(), .soldout = 0}); };
    std::vector<Row> pool;
    for (const Row& row : CsvParser::getCsvList("shop", {.filters = {{"type", type}}})) {
        row.isSet("weight") ? pool.push_back(row) : offer(row);
    }
    // A single roll of the server seeds all the draws of this list.
    Random random(account.server().roll(1, 65535));
    for (int drawn = 0; drawn < kDrawnGoods && !pool.empty(); ++drawn) {
        const Row row = SheetUtil::getPowerRandomRow(pool, random, "weight");
        offer(row);
        // A drawn row leaves the pool, so it cannot be offered twice, and the loop stops early
        // once the pool is empty.
        std::erase(pool, row);
    }
    return goods;
}

/// Charges for one purchase and counts it. The caller hands the product out.
const proto::shopItem& chargeForGood(Account& account, proto::shopGoods& goods, int shopID) {
    const Row row = rowOf("shop", shopID);
    proto::shopItem* entry = find(goods.items, &proto::shopItem::shop_id, shopID);
    // The good must be on this very list: a valid row of the sheet that was not drawn is refused
    // just like one that is sold out. The null check has to come first, as isSoldOut reads the
    // entry.
    require(entry && !isSoldOut(row, *entry), "shop_sold_out");
    pay(account, {firstPriceOf(row)});
    entry->soldout += 1;
    if (row.isSet("buy_cd")) {
        require(account.now() >= shopRefreshTime(account, InfoItemShop::TYPE::SHOP, shopID), "shop_sold_out");
        setShopRefreshTime(account, InfoItemShop::TYPE::SHOP, shopID, account.now() + row.integer("buy_cd"));
    }
    return *entry;
}

// Refuses all but the two markets, before the type is used as a key of the shelves and times.
// After the check the narrowing to int loses nothing.
int marketType(std::int64_t type) {
    require(type == InfoShop::kCoinMarket || type == InfoShop::kDiamondMarket);
    return type;
}

proto::shopGoods& shelfOf(Account& account, int type) {
    return account.state<proto::shopShelves>().market[type].edit();
}

// Replaces the whole shelf, so the sold counts start again at 0, then sets the next time in the
// player's zone and pushes the times to the client. Both list and refresh come through here, which
// keeps goods and time in step.
void restock(Account& account, int type) {
    shelfOf(account, type) = drawGoods(account, type);
    auto& times = account.state<proto::shopTimes>();
    times.refresh_time[type] =
        RefreshManager::getNextTime(InfoShop::resetTypeOf(type), account.now(), account.server().options().zoneOffset);
    account.push(proto::shop_sync{times});
}

void list(Account& account, const proto::shop_list& request, proto::shop_list::Reply& reply) {
    const int type = marketType(request.type);
    // The comparison includes the moment itself: with a refresh_time of 5000, a listing at 4999
    // shows the old goods and one at 5000 draws new ones.
    if (account.now() >= account.state<proto::shopTimes>().refresh_time[type]) restock(account, type);
    reply.items = *shelfOf(account, type).items;
}

void refresh(Account& account, const proto::shop_refresh& request, proto::shop_refresh::Reply& reply) {
    const int type = marketType(request.type);
    auto& times = account.state<proto::shopTimes>();
    // The shelf is replaced only once payForRefresh has returned. It is given this market's own
    // count and count time, so the two markets are counted apart.
    payForRefresh(account, InfoShop::resetTypeOf(type), InfoShop::resetTypeOf(type), times.refresh_count[type],
                  times.refresh_count_time[type]);
    restock(account, type);
    reply.items = *shelfOf(account, type).items;
}

// Charging comes before granting, so a refused purchase hands out nothing. The entry returned by
// chargeForGood lies in the shelf and already counts this purchase.
void buy(Account& account, const proto::shop_buy_market& request, proto::shop_buy_market::Reply& reply) {
    reply.item = chargeForGood(account, shelfOf(account, marketType(request.type)), request.shop_id);
    reply.rewards = grant(account, {productOf(rowOf("shop", request.shop_id))});
}

// Finds the stall that a request names, stocking it if need be. Looking at a merchant and buying
// from one both come through here, so what was shown is what is sold. The reference leads into the
// stalls vector and holds only until a stall is added or the stalls are cleared.
template <class Request>
proto::shopGoods& stallOf(Account& account, const Request& request) {
    require(request.type >= InfoShop::kMerchant && request.type <= InfoShop::kShadowMerchant);
    auto& shelves = account.state<proto::shopShelves>();
    const std::int64_t runStart = account.state<proto::runSave>().start_time;
    // The start time tells one run from the next. When it differs from the one noted, all stalls
    // of the former run go, since the same places would otherwise show the old goods.
    if (std::exchange(shelves.run_start, runStart) != runStart) shelves.stalls.clear();

    const std::string place = fmt::format("{}/{}/{}", request.type, request.map_index, request.event_index);
    proto::shopStall& stall = findOrAdd(shelves.stalls, &proto::shopStall::place, place);
    // Tests whether a list was ever drawn, not whether goods are left, so a merchant who is bought
    // out is not stocked again.
    if (!stall.items.has()) stall.items = drawGoods(account, request.type).items;
    return stall;
}

void buyFromMerchant(Account& account, const proto::dungeon_get_merchant& request,
                     proto::dungeon_get_merchant::Reply& reply) {
    reply.item = chargeForGood(account, stallOf(account, request), request.shop_id);
    const ItemCount product = productOf(rowOf("shop", request.shop_id));
    reply.rewards.edit().push_back({.type = DropType::ITEM, .item_id = product.base_id, .item_num = product.num});
    putInBag(account, reply.rewards.at(0));
}

/// Takes a piece, a card or a sigil from the account.
rewardInfo takeForSale(Account& account, const proto::shopSale& sale) {
    if (sale.card_id.has()) return {DropType::CARD, make<const proto::cardInfo>(takeSpareCard(account, sale.card_id))};
    if (sale.sigil_id.has())
        return {DropType::SIGIL, make<const proto::sigilInfo>(takeSpareSigil(account, sale.sigil_id))};
    // A copy, because the sale is valued after the piece has been removed from the account.
    const auto piece = make<const proto::equipInfo>(equipOf(account, sale.equip_id));
    require(piece->locked == 0 && piece->hero_id == 0 && piece->show_hero_id == 0);
    removeEquip(account, piece->id);
    return {DropType::EQUIP, piece};
}

// Plain items are paid in by count and valued one entry at a time. For the other tabs everything
// is taken first and valued together, as sellValueOf works on the whole list and gives one price
// besides the other proceeds.
void sell(Account& account, const proto::shop_sell& request, proto::shop_sell::Reply& reply) {
    std::vector<ItemCount> proceeds;
    if (request.index == InfoShop::kItemTab) {
        for (const auto& sale : request.list) {
            const Row item = rowOf("item", sale.item_id);
            require(sale.item_num > 0 && item.isSet("sell_item"));
            pay(account, {{item.id(), sale.item_num}});
            proceeds.push_back(sellValueOf({item.id(), sale.item_num}));
        }
    } else {
        std::vector<rewardInfo> sold;
        for (const auto& sale : request.list) sold.push_back(takeForSale(account, sale));
        const SellValue value = sellValueOf(request.index, sold);
        proceeds = value.others;
        proceeds.push_back(value.price);
    }
    // Drops what came to nothing, so that grant gets positive counts only: proceeds of 0 and 12
    // leave just the 12.
    std::erase_if(proceeds, [](const ItemCount& item) { return item.num <= 0; });
    reply.rewards = grant(account, proceeds);
}

}

// Looking at a merchant is not a mere read: stallOf may clear the stalls of an earlier run and
// draw the goods.
void addShops(Server& server) {
    server.answerWithState<proto::shop_query, proto::shopTimes>();
    server.on<proto::shop_list>(list);
    server.on<proto::shop_refresh>(refresh);
    server.on<proto::shop_buy_market>(buy);
    server.on<proto::shop_sell>(sell);
    server.on<proto::dungeon_get_merchant_info>(
        [](Account& account, const auto& request, auto& reply) { reply.items = stallOf(account, request).items; });
    server.on<proto::dungeon_get_merchant>(buyFromMerchant);
}

}
