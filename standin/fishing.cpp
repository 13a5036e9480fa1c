// Fishing: each account's catches and pond counts, its chosen rod and the fishing shop, which restocks weekly; and the
// casts at the spots of a run or at the camp's jetty, whose fish and weights the server draws.

#include "proto/fishing.h"
#include "model/shop/shop_provider.h"
#include "proto/dungeon.h"
#include "proto/user.h"
#include "rules/event_draws.h"
#include "rules/rantile.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/dungeon.h"
#include "standin/frame/client.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/probup.h"

#include <algorithm>

namespace standin {
namespace {

// The values of `new_type` for a catch; 0 stands for nothing new.
constexpr std::int64_t kNewKind = 1;
constexpr std::int64_t kPersonalRecord = 2;
constexpr std::int64_t kWorldRecord = 3;
/// A fish weighs from half its base weight to three times it, in steps of a hundredth of the base.
constexpr int kLightest = 50;
// A base weight of 200 thus gives from 100 to 600.
constexpr int kHeaviest = 300;
// Also the room that a net finds in a pond without a limit.
constexpr int kMostInNet = 3;
/// How often each quality of fish bites, from 1 up; a better bait doubles the chance of the rarer three, and a raise
/// of the world's and fishing's finds makes them bite its value in percent more often.
constexpr std::array<int, 5> kBiteWeights{40, 30, 18, 9, 3};
// The quality from which a better bait and the raise take effect.
constexpr int kRareQuality = 3;
constexpr int kFindsRaise = 9;
constexpr std::int64_t kPercent = 100;

proto::fishingAccount& own(Account& account) {
    return account.state<proto::fishingAccount>();
}

// The writable side of the fishing record; code that just reads goes through `own(account).info`.
proto::fishingInfo& infoOf(Account& account) {
    return own(account).info.edit();
}

/// The pond of a "fishing" event; refuses an event whose pond the sheet lacks, as a closed one.
Row pondOf(const MapEventRef& event) {
    const Row pond = CsvParser::findCsvData("fishing_pond", static_cast<int>(event->parsedInfo()["id"].number()));
    require(static_cast<bool>(pond), "fishing_closed");
    return pond;
}

// A camp map is the `camp_map` of a chapter or one of the variants in its `festival_camp_`
// columns.
bool isCampMap(const std::string& name) {
    return std::ranges::any_of(CsvParser::getCsvList("chapter"), [&](const Row& chapter) {
        const auto variants = SheetUtil::getColumnValueList(chapter, "festival_camp_");
        return chapter.text("camp_map") == name ||
               std::ranges::any_of(variants, [&](const Cell& variant) { return variant.text() == name; });
    });
}

/// A "fishing" event of the camp that the player stands in. The camp's events are those of its file, unseeded.
MapEventRef campEventOf(Account& account, int eventIndex) {
    const Client* line = account.server().clientOf(account);
    // The player needs a connected client that stands in a camp; the map is taken from there and
    // not from the request.
    require(line != nullptr && isCampMap(line->place()), "dungeon_not_in");
    constexpr ViewSize kAnyView{1136, 640};
    const Ref<const MapFile> file = Rantile::getMapData(line->place(), 0, kAnyView);
    // With a draw that returns 0, the events come out the same at each call. The client's index
    // depends on that, since the list is built anew each time.
    const MapEventList events = EventDraws::makeEvents(*file, {}, [](int) { return 0; });
    // The index counts from 1. The bounds are tested first, so the lookup of the tag stays inside
    // the list.
    require(eventIndex >= 1 && eventIndex <= std::ssize(events) && events[eventIndex - 1]->tag == "fishing");
    return events[eventIndex - 1];
}

/// Where a line or a net goes in: a spot of the run's maps, or, outside a run (map 0), the camp's jetty, which keeps no
/// count of its own beside its pond's.
struct Spot {
    MapEventRef event;
    Row pond;
    int mapIndex = 0;

    bool inRun() const { return mapIndex != 0; }
};

// Map 0 leads to the camp, other numbers to the run's saved maps. Casting, landing and hauling all
// resolve the spot anew through here, so the player's place is checked at each of these steps.
Spot spotOf(Account& account, std::int64_t mapIndex, std::int64_t eventIndex) {
    const auto map = static_cast<int>(mapIndex);
    const MapEventRef event = map == 0 ? campEventOf(account, static_cast<int>(eventIndex))
                                       : eventOf(account, map, static_cast<int>(eventIndex), {"fishing"});
    return {event, pondOf(event), map};
}

// In a run, the saved event's `fin` is the number of fish taken there. The camp has no such count
// and gives 0.
std::int64_t runCountAt(Account& account, const Spot& spot) {
    return spot.inRun() ? *savedEventOf(account, spot.mapIndex, spot.event->index).fin : 0;
}

// Finds the pond's record or appends an empty one. The reference points into a vector that grows
// when another pond is added, so do not keep it across such a call.
proto::pondRecord& pondRecordOf(Account& account, const Row& pond) {
    auto& records = infoOf(account).ponds.edit();
    const auto found = std::ranges::find(records, pond.id(), [](const auto& record) { return *record.base_id; });
    if (found != records.end()) return *found;
    return records.emplace_back(proto::pondRecord{.base_id = pond.id(), .amount_count = 0, .amount_time = 0});
}

/// Fish taken in the pond's current period, and in this run at this event; the larger counts.
std::int64_t takenAt(Account& account, const Row& pond, std::int64_t runCount) {
    // The name `amount_time` has two meanings here: in the sheet it is the reset type of the
    // pond's limit, in the record the time of the last catch.
    const int resetType = pond.integer("amount_time");
    // A pond without a reset type has no period, so just the count of the run's event matters.
    if (resetType == 0) return runCount;
    proto::pondRecord& record = pondRecordOf(account, pond);
    const double zone = account.server().options().zoneOffset;
    if (RefreshManager::checkTimePassed(resetType, static_cast<double>(account.now()),
                                        static_cast<double>(*record.amount_time), zone)) {
        record.amount_count = 0;
    }
    // With 3 fish taken at this event and 5 in the pond's period, 5 counts.
    return std::max(runCount, static_cast<std::int64_t>(*record.amount_count));
}

// In the pond's row 0 means no restriction, both for `amount` and for `open_time`. Both casts and
// nets call this before they take payment.
void requireFishLeft(Account& account, const Row& pond, std::int64_t runCount) {
    const int amount = pond.integer("amount");
    require(amount == 0 || takenAt(account, pond, runCount) < amount, "fishing_no_fish");
    const int hours = pond.integer("open_time");
    require(hours == 0 || RefreshManager::checkOpenTime(hours, static_cast<double>(account.now()),
                                                        account.server().options().zoneOffset),
            "fishing_closed");
}

// A fish has no quality of its own here; it is that of the item it turns into.
int qualityOf(const Row& fish) {
    return CsvParser::getCsvData("item", fish.integer("item_id")).integer("quality");
}

// Draws one fish from the whole sheet by weight. The raise of the finds applies to lines and nets
// alike, the better bait just when the caller says so.
Row drawFish(Account& account, bool isRareBait) {
    const std::int64_t raise = raiseOf(account, kFindsRaise);
    std::vector<std::pair<Row, std::int64_t>> weighted;
    std::int64_t total = 0;
    for (const Row& fish : CsvParser::getCsvList("fishing_fish")) {
        // The clamp keeps the index into the weights valid: a quality below 1 bites like 1, one
        // above 5 like 5.
        const int quality = std::clamp(qualityOf(fish), 1, static_cast<int>(kBiteWeights.size()));
        const bool isRare = quality >= kRareQuality;
        // The factor of a hundred lets a percentage work in whole numbers. With a raise of 50 and
        // the better bait, quality 4 weighs 9 * 2 * 150 = 2700, while quality 2 stays at 30 * 1 *
        // 100 = 3000.
        const std::int64_t weight =
            kBiteWeights.at(quality - 1) * (isRareBait && isRare ? 2 : 1) * (kPercent + (isRare ? raise : 0));
        weighted.emplace_back(fish, weight);
        total += weight;
    }
    // With an empty sheet the total is 0 and there would be nothing to roll for.
    require(total > 0, "fishing_no_fish");
    std::int64_t draw = account.server().roll(1, total);
    for (const auto& [fish, weight] : weighted) {
        // Each weight is taken off the draw until nothing is left. With weights 3000 and 2700, a
        // draw of 3500 leaves 500 after the first fish and falls below 0 at the second, which is
        // caught.
        if ((draw -= weight) <= 0) return fish;
    }
    return weighted.back().first;
}

std::int64_t drawWeight(Account& account, const Row& fish) {
    const std::int64_t hundredths = account.server().roll(kLightest, kHeaviest);
    // Multiplying first keeps the precision, and the division rounds down: base 33 at 75
    // hundredths is 2475 / 100 = 24.
    return fish.integer64("base_weight") * hundredths / 100;
}

/// Counts the catch into the records, and says what is new about it.
std::int64_t record(Account& account, const Row& fish, std::int64_t weight) {
    // The best weight on the server is gathered before this catch is written. Otherwise the catch
    // would be compared with itself and could not beat the record.
    std::int64_t worldBest = 0;
    for (Account* other : account.server().accounts()) {
        for (const proto::fishRecord& best : *own(*other).info->list) {
            if (best.base_id == fish.id())
                worldBest = std::max(worldBest, static_cast<std::int64_t>(*best.best_weight));
        }
    }
    auto& list = infoOf(account).list.edit();
    const auto found = std::ranges::find(list, fish.id(), [](const auto& each) { return *each.base_id; });
    if (found == list.end()) {
        list.push_back({.id = fish.id(), .base_id = fish.id(), .best_weight = weight, .count = 1});
        // The account's first fish of a kind is a world record if it beats one that another
        // account holds. If nobody has caught the kind before, `worldBest` is 0 and it is reported
        // as a new kind.
        return weight > worldBest && worldBest > 0 ? kWorldRecord : kNewKind;
    }
    // The count goes up even when the weight is no record; an equal weight is none either.
    found->count += 1;
    if (weight <= found->best_weight) return 0;
    found->best_weight = weight;
    // With an own best of 120 and a world best of 200, a fish of 150 is a personal record and one
    // of 210 a world record.
    return weight > worldBest ? kWorldRecord : kPersonalRecord;
}

/// Takes one fish out of the pond, for the period and for the event of a run.
void takeOut(Account& account, const Spot& spot) {
    proto::pondRecord& counted = pondRecordOf(account, spot.pond);
    // Called for its side effect: it clears a count left from a past period. Without it, the new
    // `amount_time` below would make the old count pass for a current one. The record was found or
    // added just above, so this call appends nothing and `counted` stays valid.
    takenAt(account, spot.pond, 0);
    counted.amount_count += 1;
    counted.amount_time = account.now();
    if (spot.inRun()) savedEventOf(account, spot.mapIndex, spot.event->index).fin += 1;
}

/// The spot's count after a cast: of the run's event, or at the camp of its pond's period.
std::int64_t finAt(Account& account, const Spot& spot) {
    return spot.inRun() ? runCountAt(account, spot) : takenAt(account, spot.pond, 0);
}

struct Catch {
    Row fish;
    std::int64_t weight = 0;
    std::int64_t newType = 0;
};

// The steps shared by the line and the net: weigh, record, take out of the pond, grant. It sends
// no fishing records, so that the callers can push once after the last fish.
Catch land(Account& account, const Row& fish, const Spot& spot) {
    const std::int64_t weight = drawWeight(account, fish);
    const std::int64_t newType = record(account, fish, weight);
    takeOut(account, spot);
    grant(account, {{fish.integer("item_id"), 1}});
    return {fish, weight, newType};
}

void pushRecords(Account& account) {
    const proto::fishingInfo& info = own(account).info;
    account.push(proto::fishing_sync{{.list = info.list, .ponds = info.ponds}});
}

// ---- Casts

void start(Account& account, const proto::dungeon_fishing_start& request, proto::fishingResult& reply) {
    const Spot spot = spotOf(account, request.map_index, request.event_index);
    const Row& pond = spot.pond;
    // Tested before the bait is paid, so an empty or closed pond costs nothing.
    requireFishLeft(account, pond, runCountAt(account, spot));
    const Row rod = CsvParser::findCsvData("fishing_rod", request.rod_id);
    require(rod && held(account, rod.integer("item_id")) > 0, "fishing_no_rod");
    std::vector<Row> baits;
    for (const Row& row : CsvParser::getCsvList("fishing_bait")) {
        // Nets stand in the same sheet and are left out here. The order of the sheet is kept,
        // because the draw below depends on which bait comes first.
        if (row.integer("group") == pond.integer("bait_group") && row.integer("is_net") != 1) baits.push_back(row);
    }
    // For a line, `bait_id` is the item's id, whereas `haul` reads the field of the same name as
    // the row's id.
    const auto bait =
        std::ranges::find_if(baits, [&](const Row& row) { return row.integer("item_id") == request.bait_id; });
    require(bait != baits.end(), "fishing_no_bait");
    pay(account, {{static_cast<int>(*request.bait_id), 1}});
    // The baits after the first draw the rarer fish.
    const Row fish = drawFish(account, bait != baits.begin());
    // The fish is settled at the cast and kept until `over` lands it; its weight is drawn at
    // landing. A new cast replaces a bite that was not finished.
    own(account).bite =
        proto::fishingBite{.map_index = request.map_index, .event_index = request.event_index, .fish_id = fish.id()};
    reply.fish_id = fish.id();
    reply.pond_id = pond.id();
}

void over(Account& account, const proto::dungeon_fishing_over& request, proto::fishingResult& reply) {
    proto::fishingBite& bite = own(account).bite.edit();
    // The bite must come from the same map and event as the request; `fish_id` 0 means that no
    // line has a bite.
    require(bite.fish_id != 0 && bite.map_index == request.map_index && bite.event_index == request.event_index,
            "fishing_no_bite");
    const Spot spot = spotOf(account, request.map_index, request.event_index);
    const Row fish = CsvParser::getCsvData("fishing_fish", bite.fish_id);
    // `bite` refers to the stored state, so the fish is read before this line clears it. Clearing
    // it makes a bite good for one landing, won or lost.
    bite = {};
    if (spot.inRun()) openRun(account).team = request.state;
    reply.fish_id = fish.id();
    reply.pond_id = spot.pond.id();
    // A fish that got away is neither recorded nor taken from the pond, but the bait paid at the
    // cast is gone.
    if (request.succ != 1) {
        reply.fin = finAt(account, spot);
        return;
    }
    const Catch caught = land(account, fish, spot);
    pushRecords(account);
    reply.weight = caught.weight;
    reply.new_type = caught.newType;
    reply.fin = finAt(account, spot);
}

void haul(Account& account, const proto::dungeon_fishnet& request, proto::fishingResult& reply) {
    const Spot spot = spotOf(account, request.map_index, request.event_index);
    const Row& pond = spot.pond;
    const std::int64_t runCount = runCountAt(account, spot);
    requireFishLeft(account, pond, runCount);
    const Row net = CsvParser::findCsvData("fishing_bait", request.bait_id);
    require(net && net.integer("is_net") == 1 && net.integer("group") == pond.integer("bait_group"), "fishing_no_bait");
    pay(account, {{net.integer("item_id"), 1}});
    if (spot.inRun()) openRun(account).team = request.state;

    const int amount = pond.integer("amount");
    // The net gets what the pond still has, at most three: with `amount` 10 and 8 taken, there is
    // room for 2.
    std::int64_t room = amount == 0 ? kMostInNet : amount - takenAt(account, pond, runCount);
    room = std::clamp<std::int64_t>(room, 0, kMostInNet);
    // `requireFishLeft` has already refused an emptied pond, so a room of 0 is not expected here;
    // the test keeps the roll from getting an empty range.
    const std::int64_t count = room == 0 ? 0 : account.server().roll(1, room);
    std::vector<std::int64_t> fishIDs;
    std::vector<std::int64_t> weights;
    std::vector<std::int64_t> newTypes;
    for (std::int64_t i = 0; i < count; ++i) {
        // A net does not get the doubled chance of the better baits. Each pass counts its fish in
        // the records before the next, so a second fish of the same kind is compared with the
        // first.
        const Catch caught = land(account, drawFish(account, false), spot);
        // The three lists run in parallel: the same position describes the same fish.
        fishIDs.push_back(caught.fish.id());
        weights.push_back(caught.weight);
        newTypes.push_back(caught.newType);
    }
    pushRecords(account);
    reply.fish_id_arr = fishIDs;
    reply.weight_arr = weights;
    reply.new_type_arr = newTypes;
    reply.pond_id = pond.id();
    reply.fin = finAt(account, spot);
}

// ---- The rest

void enterSpot(Account& account, const proto::fishing_enter_spot& request, proto::fishing_enter_spot::Reply& reply) {
    const Row spot = CsvParser::findCsvData("fishing_spot", request.spot_id);
    require(static_cast<bool>(spot), "bad_request");
    // The pond is checked before the stage starts, so the player is not sent to a spot where
    // nothing can be fished.
    require(static_cast<bool>(CsvParser::findCsvData("fishing_pond", spot.integer("pond"))), "fishing_closed");
    reply.dungeon_result = startStage(account, spot.integer("stage"));
}

void setRod(Account& account, const proto::fishing_set_rod& request, proto::fishing_set_rod::Reply&) {
    // Rod 0 clears the choice and needs no check; another rod must exist and be held.
    if (request.rod_id != 0) {
        const Row rod = CsvParser::findCsvData("fishing_rod", request.rod_id);
        require(rod && held(account, rod.integer("item_id")) > 0, "fishing_no_rod");
    }
    infoOf(account).rod_id = request.rod_id;
    account.push(proto::fishing_sync{{.rod_id = request.rod_id}});
}

void worldRecord(Account& account, const proto::fishing_get_record& request, proto::fishing_get_record::Reply& reply) {
    require(static_cast<bool>(CsvParser::findCsvData("fishing_fish", request.fish_id)), "bad_request");
    std::int64_t users = 0;
    std::int64_t heaviest = 0;
    std::string name;
    for (Account* other : account.server().accounts()) {
        for (const proto::fishRecord& best : *own(*other).info->list) {
            if (best.base_id != request.fish_id) continue;
            // `record` keeps one entry per kind of fish in an account, so counting entries counts
            // players.
            ++users;
            // On equal weights the account that comes first in the list keeps the name. If nobody
            // has caught the fish, the reply has 0 players, weight 0 and no name.
            if (best.best_weight > heaviest) {
                heaviest = best.best_weight;
                name = other->state<proto::userInfo>().nickname;
            }
        }
    }
    reply.user_count = users;
    reply.user_name = name;
    reply.weight = heaviest;
}

void shopListFishing(Account& account, const proto::fishing_shop_list&, proto::shopGoods& reply) {
    proto::fishingAccount& fishing = own(account);
    // The shop restocks when its list is asked for after the refresh time, not by a timer and not
    // on a purchase.
    if (account.now() >= fishing.info->shop_refresh_time) {
        auto& items = fishing.shop.edit().items.edit();
        items.clear();
        // Rebuilding from the sheet sets the sold counts to 0 and also takes up rows that are new
        // and drops those that are gone.
        for (const Row& row : CsvParser::getCsvList("fishing_shop")) items.push_back({row.id(), 0});
        const auto next = static_cast<std::int64_t>(RefreshManager::getNextTime(RefreshManager::TYPE::FISHING_SHOP,
                                                                                static_cast<double>(account.now()),
                                                                                account.server().options().zoneOffset));
        infoOf(account).shop_refresh_time = next;
        account.push(proto::fishing_sync{{.shop_refresh_time = next}});
    }
    reply = fishing.shop;
}

void shopBuyFishing(Account& account, const proto::fishing_shop_buy& request, proto::shopPurchase& reply) {
    const Row row = CsvParser::findCsvData("fishing_shop", request.shop_id);
    require(row && request.num > 0, "bad_request");
    auto& items = own(account).shop.edit().items.edit();
    auto entry = std::ranges::find(items, row.id(), [](const auto& each) { return *each.shop_id; });
    // The goods come from the stock that `shopListFishing` builds, so the list has to be asked for
    // at least once before a purchase can succeed.
    require(entry != items.end(), "bad_request");
    // With `times` 5 and 3 sold, at most 2 more can be bought; `times` 0 means no limit.
    require(row.integer("times") == 0 || request.num <= row.integer("times") - entry->soldout, "shop_sold_out");
    pay(account, priceOf(row, static_cast<int>(*request.num)));
    entry->soldout += request.num;
    // The reply copies the entry after the count went up.
    reply.item = *entry;
    reply.rewards = grant(account, {{productOf(row).base_id, productOf(row).num * request.num}});
}

}

void addFishing(Server& server) {
    server.on<proto::fishing_query>(
        [](Account& account, const auto&, proto::fishing_query::Reply& reply) { reply = {own(account).info}; });
    server.on<proto::fishing_enter_spot>(enterSpot);
    server.on<proto::fishing_set_rod>(setRod);
    server.on<proto::fishing_get_record>(worldRecord);
    server.on<proto::fishing_shop_list>(shopListFishing);
    server.on<proto::fishing_shop_buy>(shopBuyFishing);
    server.on<proto::dungeon_fishing_start>(start);
    server.on<proto::dungeon_fishing_over>(over);
    server.on<proto::dungeon_fishnet>(haul);
}

}
