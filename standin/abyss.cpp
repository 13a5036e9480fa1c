/*
 * Runs the abyss for an account: its areas and neo bosses, the level rewards, the gift meter with
 * its shop, the passes and the letters. Handlers look up sheet rows, refuse what is not due,
 * change the account's state in place and push the record. Progress runs in a circle: passLayer
 * fills the gift meter and, at a boss's first fall, sends letters and grants the key that openArea
 * takes for the next area. openNextArea, openNeoLair and claimLevelRewards go through the same
 * handlers as the client's requests, so both ways meet the same checks.
 */
#include "standin/abyss.h"

#include "model/abyss/info_abyss_pass.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/shop/shop_provider.h"
#include "runtime/bit_util.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

namespace standin {
namespace {

using Rewards = std::vector<proto::serverReward>;

std::vector<ItemCount> itemsOf(const Row& row, std::string_view idPrefix, std::string_view numPrefix) {
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"id", "num"}))
        items.push_back({item.id(), item.integer64("num")});
    return items;
}

bool isForLevelOf(Account& account, const Row& row) {
    return playerLevel(account) >= row.integer("abyss_level_min") &&
           playerLevel(account) <= row.integer("abyss_level_max");
}

// ---- Areas

proto::abyssAreaInfo& areaOf(Account& account, int areaID) {
    // The record is made at its first use, and callers write through the reference straight into
    // the account's state.
    return findOrAdd(account.state<proto::abyssAreas>().list, &proto::abyssAreaInfo::base_id,
                     rowOf("abyss_area", areaID).id());
}

// Sends the state of all areas as it stands at the call, so changes have to be made before it.
void pushAreas(Account& account) {
    account.push(proto::abyss_area_sync{account.state<proto::abyssAreas>()});
}

/// 0 for a layer that is no neo boss's.
int neoIndexOf(const Row& abyss) {
    const auto bosses = CsvParser::getCsvList("abyss_neo", {.filters = {{"area", abyss.integer("area_id")}}});
    const auto found = std::ranges::find(bosses, abyss.id(), [](const Row& boss) { return boss.integer("abyss"); });
    // Counted from 1 in the order of the area's rows: a match in the second row gives 2. Scores
    // and `neo_index` are saved by this number, so reordering the rows would tie them to other
    // bosses.
    return found == bosses.end() ? 0 : found - bosses.begin() + 1;
}

// The area's own boss has a field to itself; neo bosses share `first_score_`, keyed from 1. The
// Field itself is returned, so that passLayer can ask whether a score was ever set.
Field<std::int64_t>& firstScoreOf(proto::abyssAreaInfo& area, int neoIndex) {
    return neoIndex == 0 ? area.first_score : area.first_score_[neoIndex];
}

void startGifts(Account& account, const proto::abyss_area_gift_check& request, proto::abyss_area_gift_check::Reply&) {
    // The zone is added before the division, so the day turns at local midnight: with an offset of
    // 28800, a clock of 57600 is already day 1.
    const std::int64_t today = (account.now() + account.server().options().zoneOffset) / Time::SECONDS_PER_DAY;
    for (const std::int64_t areaID : request.ids) {
        require(rowOf("abyss_area", areaID).isSet("area_gift"));
        // 0 means not started. Asking again keeps the first day.
        if (areaOf(account, areaID).gift_open_day == 0) areaOf(account, areaID).gift_open_day = today;
    }
    pushAreas(account);
}

void openNeo(Account& account, const proto::abyss_area_neo_open& request, proto::abyss_area_neo_open::Reply&) {
    const Row boss = rowOf("abyss_neo", request.id);
    const Row lair = rowOf("abyss", boss["abyss"]);
    proto::abyssAreaInfo& area = areaOf(account, boss.integer("area"));
    // Lairs open strictly in turn: with `neo_index` at 1 only the second passes, so one that is
    // already open cannot be paid for again.
    require(neoIndexOf(lair) == area.neo_index + 1, "dungeon_closed");
    // The first neo boss asks for no level; the later ones ask for that of their layer.
    require(area.neo_index == 0 || playerLevel(account) >= lair.integer("level"), "dungeon_closed");
    pay(account, itemsOf(boss, "open_item_id_", "open_item_num_"));
    area.neo_index += 1;
    pushAreas(account);
}

void averageFirstScore(Account& account, const proto::abyss_area_first_average& request,
                       proto::abyss_area_first_average::Reply& reply) {
    std::int64_t sum = 0;
    int players = 0;
    for (Account* player : account.server().accounts()) {
        // Uses find rather than areaOf, so that asking for an average adds no records to other
        // accounts.
        auto* area = find(player->state<proto::abyssAreas>().list, &proto::abyssAreaInfo::base_id, request.base_id);
        const std::int64_t score = area ? *firstScoreOf(*area, request.neo_index) : 0;
        sum += score;
        // Adds 1 or 0: those without a score do not pull the average down. Scores of 100, 0 and 51
        // give 151 / 2 = 75.
        players += score > 0;
    }
    reply.first_score = players > 0 ? sum / players : 0;
}

/// The rest beyond a boss has no entrance, so an area that is opened is reached at its first.
void reachFirstEntrance(Account& account, int areaID) {
    const int lastBossLayer = CsvParser::getFilteredData("abyss", {{"area_id", areaID - 1}}).integer("layer");
    // Sorted by layer, so the first row beyond the boss is the nearest entrance: after a boss on
    // layer 20, entrances at 11, 21 and 31 lead to 21. With none beyond, the party stays where it
    // is.
    for (const Row& row : CsvParser::getCsvList("abyss", {.sortKey = "layer", .filters = {{"entrance", 1}}})) {
        if (row.integer("layer") > lastBossLayer)
            return reachLayer(account, row.integer("layer"), row.integer("level"));
    }
}

void openArea(Account& account, const proto::abyss_reward_open_area& request, proto::abyss_reward_open_area::Reply&) {
    auto& record = account.state<proto::abyssRewardInfo>();
    // Only the area right after the last opened one passes, which rules out both skipping ahead
    // and paying twice.
    require(request.area_id == InfoAbyssReward::areaOpenedAfter(record.area_id) + 1, "dungeon_closed");
    pay(account, {{rowOf("abyss_area", request.area_id).integer("open_item"), 1}});
    record.area_id = request.area_id;
    reachFirstEntrance(account, request.area_id);
    account.push(proto::abyss_reward_sync{record});
}

void claimLevels(Account& account, const proto::abyss_reward_get_reward&,
                 proto::abyss_reward_get_reward::Reply& reply) {
    auto& record = account.state<proto::abyssRewardInfo>();
    std::vector<ItemCount> items;
    reply.exp = 0;
    for (const Row& reward : CsvParser::getCsvList("abyss_reward")) {
        // A reward's id is also the level it is for. With `already_id` at 3 and a player of level
        // 6, rows 4, 5 and 6 are claimed.
        if (reward.id() <= record.already_id || reward.id() > playerLevel(account)) continue;
        std::ranges::copy(itemsOf(reward, "reward_id_", "reward_num_"), std::back_inserter(items));
        reply.exp += reward.integer("exp");
        // The mark rises inside the loop, so rows have to come by ascending id: a lower one after
        // a higher one would count as claimed.
        record.already_id = reward.id();
    }
    reply.rewards = grant(account, items);
    // Each hero of the team gets the full sum, not a share of it.
    for (const proto::heroInfo& hero : teamOf(account)) addHeroExp(account, hero.id, reply.exp);
    account.push(proto::abyss_reward_sync{record});
}

// ---- The gift and its shop

void claimGift(Account& account, const proto::abyss_gift_get_reward& request,
               proto::abyss_gift_get_reward::Reply& reply) {
    auto& gift = account.state<proto::abyssGiftInfo>();
    const Row reward = rowOf("abyss_gift_reward", request.id);
    const bool isNewDay = RefreshManager::checkTimePassed(RefreshManager::TYPE::ABYSS_GIFT, account.now(),
                                                          gift.reward_time, account.server().options().zoneOffset);
    // A full meter is not enough: the last claim must also lie before the latest refresh, and the
    // reward row must fit the player's level, both limits included.
    require(isNewDay && gift.progress >= GameConfig::abyss_gift_max && isForLevelOf(account, reward), "abyss_not_due");
    // Nothing is lost by going to 0, since passLayer never fills the meter past its maximum.
    gift.progress = 0;
    gift.reward_time = account.now();
    account.push(proto::abyss_gift_sync{gift});
    reply.rewards = grant(account, {{reward.integer("reward_item"), 1}});
}

// The shelf restocks when someone looks at it, not by a timer. `shop_refresh_time` holds the next
// restock; until then the shelf comes back with its sold counts, and after it every row starts
// again at 0 sold.
proto::shopGoods& giftShelfOf(Account& account) {
    auto& gift = account.state<proto::abyssGiftInfo>();
    proto::shopGoods& goods = account.state<proto::abyssGiftShelf>().goods.edit();
    if (account.now() < gift.shop_refresh_time) return goods;
    goods.items.clear();
    for (const Row& row : CsvParser::getCsvList("abyss_gift_shop")) goods.items.edit().push_back({row.id(), 0});
    gift.shop_refresh_time = RefreshManager::getNextTime(RefreshManager::TYPE::ABYSS_GIFT_SHOP, account.now(),
                                                         account.server().options().zoneOffset);
    account.push(proto::abyss_gift_sync{gift});
    return goods;
}

void buyGift(Account& account, const proto::abyss_gift_shop_buy& request, proto::shopPurchase& reply) {
    const Row row = rowOf("abyss_gift_shop", request.shop_id);
    // Going through giftShelfOf restocks a shelf that is due first, so sales of the past period do
    // not count against this purchase.
    proto::shopItem& entry = findOrAdd(giftShelfOf(account).items, &proto::shopItem::shop_id, row.id());
    // The number must be positive here, because a negative one would pass the stock check below.
    require(isForLevelOf(account, row) && request.num > 0);
    // With `times` at 5 and 3 sold, 2 more may be bought and 3 are refused.
    require(request.num <= row.integer("times") - entry.soldout, "shop_sold_out");
    pay(account, priceOf(row, request.num));
    entry.soldout += request.num;
    reply.item = entry;
    reply.rewards = grant(account, {{productOf(row).base_id, productOf(row).num * request.num}});
}

// ---- Passes and letters

Rewards claimPass(Account& account, const std::vector<proto::abyssPassClaim>& claims) {
    auto& pass = account.state<proto::abyssPassInfo>();
    std::vector<ItemCount> items;
    for (const auto& [isPay, id] : claims) {
        const Row gift = rowOf("abyss_pass_gift", id);
        // Each gift has one bit, found by its word and its place in that word; the free and the
        // paid side keep separate records.
        const auto [word, bit] = BitUtil::split(InfoAbyssPass::kMarksInWord, id);
        auto& marks = (isPay == 1 ? pass.pay_record : pass.free_record)[word];
        require(playerLevel(account) >= gift.integer("abyss_level") && BitUtil::getBitByIndex(marks, bit) == 0,
                "abyss_not_due");
        require(isPay != 1 || pass.paid.get(gift.integer("pass_id")) > 0, "abyss_not_due");
        // Marked at once, not after the loop, so a gift listed twice in one request is refused the
        // second time.
        marks = BitUtil::setBitByIndex(marks, bit, 1);
        const auto given =
            isPay == 1 ? itemsOf(gift, "pay_reward_", "pay_num_") : itemsOf(gift, "free_reward_", "free_num_");
        std::ranges::copy(given, std::back_inserter(items));
    }
    account.push(proto::abyss_pass_sync{pass});
    return grant(account, items);
}

/// The paid side of a pass, bought once.
Rewards payPass(Account& account, int passID) {
    auto& pass = account.state<proto::abyssPassInfo>();
    // The row is not used; it is looked up before the pass is marked as paid.
    rowOf("abyss_pass", passID);
    pass.paid[passID] = 1;
    account.push(proto::abyss_pass_sync{pass});
    // Buying gives no items itself: it only opens the paid side, which claimPass checks through
    // `paid`.
    return {};
}

/// A letter comes when the boss of its area has fallen.
void sendLetters(Account& account, int areaID) {
    auto& letters = account.state<proto::abyssLetters>();
    for (const Row& letter : CsvParser::getCsvList("abyss_call", {.filters = {{"area", areaID}}})) {
        // A letter already there is left alone, so a second call neither doubles it nor makes it
        // unread.
        if (!find(letters.list, &proto::abyssLetter::base_id, letter.id()))
            letters.list.edit().push_back({letter.id(), account.now(), 0});
    }
    account.push(proto::abyss_call_sync{letters});
}

void readLetters(Account& account) {
    auto& letters = account.state<proto::abyssLetters>();
    for (proto::abyssLetter& letter : letters.list.edit()) letter.is_read = 1;
    account.push(proto::abyss_call_sync{letters});
}

}

// With `neo_index` at 2 the first two lairs pass and the third is refused. Other layers have index
// 0 and pass without touching the area's record.
void checkLairOpened(Account& account, const Row& abyss) {
    const int neoIndex = neoIndexOf(abyss);
    require(neoIndex == 0 || neoIndex <= areaOf(account, abyss.integer("area_id")).neo_index, "dungeon_closed");
}

void passLayer(Account& account, const Row& abyss, std::int64_t score) {
    auto& gift = account.state<proto::abyssGiftInfo>();
    // Points over the maximum are dropped: with a maximum of 100, 95 and 10 more make 100.
    gift.progress = std::min<std::int64_t>(GameConfig::abyss_gift_max, gift.progress + abyss.integer("gift_points"));
    account.push(proto::abyss_gift_sync{gift});
    if (!InfoDungeon::isBossLayer(abyss)) return;

    const int areaID = abyss.integer("area_id");
    auto& firstScore = firstScoreOf(areaOf(account, areaID), neoIndexOf(abyss));
    // Asks whether a score was set, not whether it is above 0, so everything below happens once
    // for each boss, even after a score of 0.
    if (firstScore.has()) return;
    firstScore = score;
    pushAreas(account);
    sendLetters(account, areaID);
    // The last area has no next one, and an area may need no key; neither case grants anything.
    const Row next = CsvParser::findCsvData("abyss_area", areaID + 1);
    if (next && next.isSet("open_item")) grant(account, {{next.integer("open_item"), 1}});
}

void openNextArea(Account& account) {
    proto::abyss_reward_open_area request;
    // Computes the very id that openArea asks for, so only the price can still stand in the way.
    request.area_id = InfoAbyssReward::areaOpenedAfter(account.state<proto::abyssRewardInfo>().area_id) + 1;
    proto::abyss_reward_open_area::Reply reply;
    openArea(account, request, reply);
}

void openNeoLair(Account& account, int neoID) {
    proto::abyss_area_neo_open request;
    request.id = neoID;
    proto::abyss_area_neo_open::Reply reply;
    openNeo(account, request, reply);
}

void claimLevelRewards(Account& account) {
    proto::abyss_reward_get_reward::Reply reply;
    claimLevels(account, {}, reply);
}

void addAbyss(Server& server) {
    // The letters have no query of their own: they come with the areas at each login.
    server.on<proto::abyss_area_query>([](Account& account, const auto&, auto& reply) {
        const auto& letters = account.state<proto::abyssLetters>();
        // Sent ahead of the reply, and only when there are letters.
        if (!letters.list->empty()) account.push(proto::abyss_call_sync{letters});
        proto::merge(reply, account.state<proto::abyssAreas>());
    });
    server.on<proto::abyss_area_gift_check>(startGifts);
    server.on<proto::abyss_area_neo_open>(openNeo);
    server.on<proto::abyss_area_first_average>(averageFirstScore);
    server.on<proto::abyss_area_akasa_level>([](Account& account, const auto& request, auto&) {
        areaOf(account, request.base_id).akasa_level = request.level;
        pushAreas(account);
    });

    server.answerWithState<proto::abyss_reward_query, proto::abyssRewardInfo>();
    server.on<proto::abyss_reward_open_area>(openArea);
    server.on<proto::abyss_reward_get_reward>(claimLevels);

    server.answerWithState<proto::abyss_gift_query, proto::abyssGiftInfo>();
    server.on<proto::abyss_gift_get_reward>(claimGift);
    server.on<proto::abyss_gift_shop_list>(
        [](Account& account, const auto&, proto::shopGoods& reply) { reply = giftShelfOf(account); });
    server.on<proto::abyss_gift_shop_buy>(buyGift);

    server.answerWithState<proto::abyss_pass_query, proto::abyssPassInfo>();
    // A purchase of the kind "pass" ends in payPass, with the pass's id.
    onGoods("pass", payPass);
    server.on<proto::abyss_pass_get_reward>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = claimPass(account, {{request.is_pay, request.id}});
    });
    server.on<proto::abyss_pass_get_reward_all>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimPass(account, request.list); });
    server.on<proto::abyss_call_read>([](Account& account, const auto&, auto&) { readLetters(account); });
}

}
