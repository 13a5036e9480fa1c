// The festivals: which festival each activity of the schedule carries (its row's `festival`, or what a test set),
// the items that are set off at the camp, and each activity's exchange, whose limits start again by day or week.

#include "standin/festival.h"

#include "model/festival/info_festival.h"
#include "model/shop/shop_provider.h"
#include "proto/festival.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/actv.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

constexpr int kFestival = GameConfig::ACTV_TYPE::festival;
/// Reset types of the sheet "refresh" for the limits of a day and of a week.
constexpr int kDailyLimit = 89001;
constexpr int kWeeklyLimit = 89002;

// The list in the world's state, which `setFestival` fills, goes before the schedule's row. An
// entry set to 0 counts as well: it returns 0 here and so takes the festival away from an activity
// whose row names one.
std::int64_t festivalOf(Account& account, std::int64_t actvID) {
    const auto& set = account.server().world().state<proto::festivalSchedule>().current_list;
    for (const proto::festivalEntry& entry : *set) {
        if (entry.actv_id == actvID) return entry.base_id;
    }
    return CsvParser::getCsvData("actv_schedule", actvID).integer("festival");
}

// Pairs the festival activities with what they carry and leaves out those with festival 0. It does
// not test whether an activity is open, so callers that need that ask `isActivityOpen` themselves.
std::vector<proto::festivalEntry> currentList(Account& account) {
    std::vector<proto::festivalEntry> list;
    for (const std::int64_t actvID : activitiesOfKind(account, kFestival)) {
        if (const std::int64_t festival = festivalOf(account, actvID); festival != 0)
            list.push_back({.actv_id = actvID, .base_id = festival});
    }
    return list;
}

// ---- Items

void useItem(Account& account, const proto::festival_item_use& request, proto::festival_item_use::Reply& reply) {
    const Row item = rowOf(InfoFestival::kItemSheet, request.item_id);
    require(request.num > 0);
    // Several festivals may be open at once; a match in one of them is enough.
    bool isCampItem = false;
    for (const proto::festivalEntry& entry : currentList(account)) {
        if (!isActivityOpen(account, entry.actv_id, kFestival)) continue;
        const Row festival = CsvParser::findCsvData(InfoFestival::kSheet, entry.base_id);
        // The client names the column by its index: `item_index` 2 reads `camp_item_2`. The item
        // has to stand in that very column, so a right item with a wrong index is refused.
        if (festival && festival.integer({"camp_item_", request.item_index}) == request.item_id) isCampItem = true;
    }
    require(isCampItem, "festival_not_item");
    pay(account, {{static_cast<int>(*request.item_id), *request.num}});
    // The reward grows with the number used: `reward_num` 5 and 3 items give 15.
    reply.rewards = grant(account, {{item.integer("reward_id"), item.integer64("reward_num") * request.num}});
}

// Checks that the item has a `marquee` and does nothing more: no state changes and nothing is paid
// or granted.
void useItemOver(Account&, const proto::festival_item_use_over& request, auto&) {
    const Row item = rowOf(InfoFestival::kItemSheet, request.item_id);
    require(item.isSet("marquee"), "festival_not_item");
}

// ---- The exchange

/// The activity's shop, open for exchange, and the festival that it carries.
std::int64_t openShop(Account& account, std::int64_t actvID) {
    // The exchange has an opening test of its own, apart from the `isActivityOpen` that guards the
    // items. An activity without a festival is answered as a closed shop too.
    require(isActivityShopOpen(account, actvID, kFestival), "festival_shop_over");
    const std::int64_t festival = festivalOf(account, actvID);
    require(festival != 0, "festival_shop_over");
    return festival;
}

// The purchases are kept per activity and not per festival, so two activities that carry the same
// festival count their limits apart.
proto::festivalShopRecord& bookOf(Account& account, std::int64_t actvID) {
    return findOrAdd(account.state<proto::festivalShopBook>().shops, &proto::festivalShopRecord::actv_id, actvID);
}

/// What was bought of the good in its current period.
std::int64_t boughtNow(Account& account, const Row& goods, proto::shelfStamp& stamp) {
    // Period 1 is a day and 2 a week; other values give reset type 0, and then the count runs on
    // without a reset.
    const int period = goods.integer("refresh_type");
    const int resetType = period == 1 ? kDailyLimit : period == 2 ? kWeeklyLimit : 0;
    const bool isPast = resetType != 0 && RefreshManager::checkTimePassed(resetType, static_cast<double>(account.now()),
                                                                          static_cast<double>(*stamp.time),
                                                                          account.server().options().zoneOffset);
    // Just the count is cleared, not the time, so a later look finds the period past again and
    // clears a 0, which changes nothing. The next purchase writes both.
    if (isPast) stamp.soldout = 0;
    return stamp.soldout;
}

// Listing writes too: a good without a stamp gets one, and a count from a past period is cleared
// on the way.
proto::shopItem festivalEntryOf(Account& account, std::int64_t actvID, const Row& goods) {
    proto::festivalShopRecord& book = bookOf(account, actvID);
    proto::shelfStamp& stamp = findOrAdd(book.stamps, &proto::shelfStamp::shop_id, goods.id());
    return {.shop_id = goods.id(), .soldout = boughtNow(account, goods, stamp), .actv_id = actvID};
}

void festivalShopList(Account& account, const proto::festival_shop_list& request, proto::shopGoods& reply) {
    const std::int64_t festival = openShop(account, request.actv_id);
    std::vector<proto::shopItem> items;
    for (const Row& goods : CsvParser::getCsvList(InfoFestival::kShopSheet)) {
        if (goods.integer("festival_id") == festival) items.push_back(festivalEntryOf(account, request.actv_id, goods));
    }
    reply.items = items;
}

void shopBuyFestival(Account& account, const proto::festival_shop_buy& request, proto::shopPurchase& reply) {
    const std::int64_t festival = openShop(account, request.actv_id);
    const Row goods = rowOf(InfoFestival::kShopSheet, request.shop_id);
    // The good must belong to the festival that the activity carries now; otherwise one activity
    // could sell another festival's goods.
    require(goods.integer("festival_id") == festival && request.num > 0);
    proto::shelfStamp& stamp =
        findOrAdd(bookOf(account, request.actv_id).stamps, &proto::shelfStamp::shop_id, goods.id());
    // This has to come before the limit is tested, since it clears a count left from an earlier
    // period.
    const std::int64_t bought = boughtNow(account, goods, stamp);
    const int times = goods.integer("times");
    // A `times` of 0 means no limit. With `times` 10 and 8 bought, 2 more pass and 3 are refused.
    require(times == 0 || bought + request.num <= times, "shop_sold_out");
    pay(account, priceOf(goods, static_cast<int>(*request.num)));
    stamp.soldout = bought + request.num;
    // The stamp holds the time of the last purchase, and `boughtNow` measures the next reset from
    // it. Without this line the new count would be judged by an older time.
    stamp.time = account.now();
    reply.item = proto::shopItem{.shop_id = goods.id(), .soldout = *stamp.soldout, .actv_id = request.actv_id};
    reply.rewards = grant(account, {{productOf(goods).base_id, productOf(goods).num * request.num}});
}

}

// Writes to the world's state, so the change holds for the accounts of the whole server. A second
// call for the same activity replaces the first. Nothing is sent from here; `pushFestivals` tells
// one account at a time.
void setFestival(Server& server, std::int64_t actvID, std::int64_t festivalID) {
    auto& list = server.world().state<proto::festivalSchedule>().current_list;
    findOrAdd(list, &proto::festivalEntry::actv_id, actvID).base_id = festivalID;
}

// Two open activities that carry the same festival put its drop in the list twice. A festival
// without a `festival_drop` adds nothing.
std::vector<int> openFestivalDrops(Account& account) {
    std::vector<int> drops;
    for (const proto::festivalEntry& entry : currentList(account)) {
        if (!isActivityOpen(account, entry.actv_id, kFestival)) continue;
        const Row festival = CsvParser::findCsvData(InfoFestival::kSheet, entry.base_id);
        if (festival && festival.isSet("festival_drop")) drops.push_back(festival.integer("festival_drop"));
    }
    return drops;
}

void pushFestivals(Account& account) {
    account.push(proto::festival_sync{{.current_list = currentList(account)}});
}

void addFestival(Server& server) {
    server.on<proto::festival_query>([](Account& account, const auto&, proto::festival_query::Reply& reply) {
        reply.current_list = currentList(account);
    });
    server.on<proto::festival_item_use>(useItem);
    // `useItemOver` takes its reply as `auto&`, which makes it a template; the lambda gives the
    // server something definite to register.
    server.on<proto::festival_item_use_over>([](Account& account, const proto::festival_item_use_over& request,
                                                auto& reply) { useItemOver(account, request, reply); });
    server.on<proto::festival_shop_list>(festivalShopList);
    server.on<proto::festival_shop_buy>(shopBuyFestival);
}

}
