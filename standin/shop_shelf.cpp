/*
 * Sells goods straight from a sheet, with a stamp per good in the account's shelf that notes how
 * many were bought and when. Listing and buying both read the count through soldOf, which sets it
 * back once the row's calendar has passed a boundary. There is no timer, so a restock takes effect
 * when the good is next looked at.
 */
#include "standin/shop_shelf.h"

#include "model/shop/shop_provider.h"
#include "runtime/refresh_manager.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

/// More than any buy dialog offers, and few enough that a price cannot overflow.
constexpr std::int64_t kMostAtOnce = 999;

// Both ends count: levels 10 to 20 admit 10 and 20 but not 21. Only buying asks this; the list
// shows each row whatever the level.
bool isForLevelOf(Account& account, const Row& goods) {
    const int level = playerLevel(account);
    return level >= goods.integer("abyss_level_min") && level <= goods.integer("abyss_level_max");
}

/// What is bought of a good in its current period.
std::int64_t soldOf(Account& account, proto::shelfStamp& stamp, const Row& goods) {
    const bool isRestocked = goods.isSet("refresh_type") &&
                             RefreshManager::checkTimePassed(goods.integer("refresh_type"), account.now(), stamp.time,
                                                             account.server().options().zoneOffset);
    // The time stays that of the last purchase, so later calls may reset again, which changes
    // nothing while the count is 0.
    if (isRestocked) stamp.soldout = 0;
    return stamp.soldout;
}

proto::shopItem shopShelfEntryOf(Account& account, proto::shopShelf& shelf, const Row& goods) {
    proto::shelfStamp& stamp = findOrAdd(shelf.stamps, &proto::shelfStamp::shop_id, goods.id());
    return {.shop_id = goods.id(), .soldout = soldOf(account, stamp, goods)};
}

}

proto::shopGoods listShelf(Account& account, proto::shopShelf& shelf, std::string_view sheet) {
    proto::shopGoods goods;
    for (const Row& row : CsvParser::getCsvList(sheet))
        goods.items.edit().push_back(shopShelfEntryOf(account, shelf, row));
    return goods;
}

proto::shopPurchase buyFromShelf(Account& account, proto::shopShelf& shelf, std::string_view sheet, int shopID,
                                 std::int64_t num) {
    const Row goods = rowOf(sheet, shopID);
    // Bounds num before it is narrowed to int and multiplied.
    require(isForLevelOf(account, goods) && num > 0 && num <= kMostAtOnce);
    proto::shelfStamp& stamp = findOrAdd(shelf.stamps, &proto::shelfStamp::shop_id, goods.id());
    const std::int64_t stock = goods.integer("times");
    // With times 5 and 3 already sold, 2 more pass and 3 are refused.
    require(stock == 0 || num <= stock - soldOf(account, stamp, goods), "shop_sold_out");
    pay(account, priceOf(goods, static_cast<int>(num)));
    stamp.soldout += num;
    stamp.time = account.now();
    const ItemCount product = productOf(goods);
    // Built after the stamp is updated, so the answer includes this purchase. A product of 10
    // bought 3 times grants 30.
    return {.item = shopShelfEntryOf(account, shelf, goods),
            .rewards = grant(account, {{product.base_id, product.num * num}})};
}

}
