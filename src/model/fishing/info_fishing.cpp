/*
 * Holds the player's fish and pond records, the chosen rod and the state of the spot where the
 * player stands, and turns them into what can be caught and what is sent. The query replaces the
 * records, and pushes merge into them. `onFishingReady` takes the spot's events from the map and
 * fills the pond's baits and nets. Starting a cast then notes the chosen bait or net and opens the
 * screen, and the later requests through `InfoDungeon` send what was noted, so the start must come
 * first. The spot, the records and the rod are shared by nearly all functions here.
 */
#include "model/fishing/info_fishing.h"

#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "model/shop/common_shop.h"
#include "net/connection.h"
#include "proto/dungeon.h"
#include "proto/fishing.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/ports/screens.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/transition.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace InfoFishing {
namespace {

// Keyed by `base_id`, the fish's row in the sheet, and not by the record's own `id`.
std::map<std::int64_t, Ref<proto::fishRecord>> fishes;
std::map<std::int64_t, Ref<proto::pondRecord>> ponds;
// 0 means that no rod is chosen; `getRod` then falls back to the first one owned.
std::int64_t rodID = 0;
double shopRefreshTime = 0;

// Replies by fish, kept until `clear`, so that a known record can be shown while a fresh one is on
// its way.
std::map<int, proto::fishing_get_record_reply> recordCache;
// Weak, so that this map does not keep an effect alive after its scene has dropped it.
std::map<int, Weak<engine::Node>> shoals;

// Falls into two parts: the pond with its baits and nets, which `clearPond` empties, and the
// events and choices of the last cast, which outlive it.
struct Spot {
    std::optional<int> pondID;
    std::vector<Bait> baits;
    std::vector<Bait> nets;
    MapEventRef fishing;
    MapEventRef target;
    int baitItem = 0;
    int baitIndex = 0;
    // A copy of the chosen net, not a pointer into `nets`, which is emptied when the pond is left.
    std::optional<Bait> net;
};
Spot spot;

// A known record is changed in place, so whoever holds a reference sees the update; an unknown one
// is added as a copy. Records that the push does not name stay as they are.
template <class Record>
void mergeInto(std::map<std::int64_t, Ref<Record>>& records, const std::vector<Record>& pushed) {
    for (const Record& record : pushed) {
        const auto found = records.find(*record.base_id);
        if (found != records.end()) {
            proto::merge(*found->second, record);
        } else {
            records.emplace(*record.base_id, make<Record>(record));
        }
    }
}

// Since the map is emptied first, every record is made anew, and references handed out earlier
// stop following the updates.
template <class Record>
void replaceAll(std::map<std::int64_t, Ref<Record>>& records, const std::vector<Record>& list) {
    records.clear();
    mergeInto(records, list);
}

/// The first event with that tag among those linked to `event`.
MapEventRef linked(const MapEventRef& event, std::string_view tag) {
    if (!event) return {};
    for (const Weak<MapEvent>& link : event->link) {
        // A link whose event is gone gives nothing on `lock` and is passed over.
        if (const MapEventRef other = link.lock(); other && other->tag == tag) return other;
    }
    return {};
}

// The event must not be null; callers check it first.
int pondOf(const MapEventRef& fishing) {
    return static_cast<int>(fishing->parsedInfo()["id"].number());
}

/// A pond that the sheet lacks counts as closed and empty.
Row pondRow(int pondID) {
    return CsvParser::findCsvData("fishing_pond", pondID);
}

/// The pond record's count in the current period; 0 when the pond keeps none or a reset has passed since.
int periodCount(const Row& pond) {
    const int resetType = pond.integer("amount_time");
    if (resetType == 0) return 0;
    const auto found = ponds.find(pond.id());
    if (found == ponds.end()) return 0;
    const proto::pondRecord& record = *found->second;
    // After a reset the stored count belongs to an earlier period, so it is read as 0 without
    // waiting for a push to correct it.
    if (RefreshManager::checkTimePassed(resetType, Time::now(), static_cast<double>(*record.amount_time))) return 0;
    return static_cast<int>(*record.amount_count);
}

// Takes the larger of the two counts, not their sum. With 2 in the run, 5 in the period and an
// amount of 5, the count is 5 and none is left. An amount of 0 means no limit.
Amount amountOf(const Row& pond, int runCount) {
    if (!pond) return {.pond = pond};
    const int count = std::max(runCount, periodCount(pond));
    const int amount = pond.integer("amount");
    return {.count = count, .amount = amount, .isLeft = amount == 0 || count < amount, .pond = pond};
}

// A null argument stands for the event of the current spot. That may be null as well, so the
// result still needs a check.
MapEventRef fishingOr(const MapEventRef& fishing) {
    return fishing ? fishing : spot.fishing;
}

int eventIndexOfSpot() {
    return spot.fishing ? spot.fishing->index : 0;
}

// The expiry is a function that reads `shopRefreshTime` when asked, so a pushed time takes effect
// without building the shop again. The order calls no good smaller than another, so it gives no
// reason to rearrange them.
class FishingShop final : public CommonShop {
public:
    FishingShop()
        : CommonShop({.name = std::string(kTopic.text()),
                      .sheet = "fishing_shop",
                      .labelSheet = "fishing_shop_label",
                      .requests = CommonShop::requestsOf<proto::fishing_shop_list, proto::fishing_shop_buy>(),
                      .refreshType = RefreshManager::TYPE::FISHING_SHOP,
                      .expiry = [] { return shopRefreshTime; },
                      .order = [](const auto&, const auto&) { return false; }}) {}
};

FishingShop& fishingShop() {
    static FishingShop instance;
    return instance;
}

}

// ---- Loading

void init() {
    Connection::listen<proto::fishing_sync>(sync);
}

// Replaces everything and tells no change, unlike `sync`.
void onQuery(const proto::fishingInfo& record) {
    replaceAll(fishes, *record.list);
    replaceAll(ponds, *record.ponds);
    rodID = record.rod_id;
    shopRefreshTime = static_cast<double>(*record.shop_refresh_time);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto loaded = [onSuccess](const proto::fishing_query::Reply& reply) {
        onQuery(reply);
        onSuccess();
    };
    // The callback gets an empty text: the message of the failure is not passed on.
    Connection::request(proto::fishing_query{}, loaded, [onFailure](const std::string&) { onFailure({}); });
}

void sync(const proto::fishingInfo& push) {
    // Each field is taken only if the push has it; an absent one keeps its value. The change is
    // told last, when all of them are in place.
    if (push.shop_refresh_time.has()) shopRefreshTime = static_cast<double>(*push.shop_refresh_time);
    if (push.rod_id.has()) rodID = push.rod_id;
    if (push.list.has()) mergeInto(fishes, *push.list);
    if (push.ponds.has()) mergeInto(ponds, *push.ponds);
    ManagerInfo::dataChange(kTopic);
}

// The fish, the ponds and the rod stay, since they belong to the player and not to the map.
void clear() {
    recordCache.clear();
    shoals.clear();
    clearPond();
}

void clearOnReconnect() {
    fishingShop().clearOnReconnect();
}

// ---- The spot

void onFishingReady(bool isEnter, const MapEventRef& ready) {
    // Follows the links from the ready event to the fishing event and on to its target. `linked`
    // accepts null, so a missing fishing event gives a missing target too. Both are set on leaving
    // as well as on entering.
    spot.fishing = linked(ready, "fishing");
    spot.target = linked(spot.fishing, "fishing_target");
    if (isEnter && spot.fishing) {
        enterPond(pondOf(spot.fishing));
    } else {
        clearPond();
    }
    ManagerInfo::dataChange(kTopic);
}

void enterPond(int pondID) {
    // Set before the row is looked up, so a pond without a row still counts as entered, with no
    // baits or nets.
    spot.pondID = pondID;
    spot.baits.clear();
    spot.nets.clear();
    const Row pond = pondRow(pondID);
    if (!pond) return;
    for (const Row& row : CsvParser::getCsvList("fishing_bait")) {
        if (row.integer("group") != pond.integer("bait_group")) continue;
        const int item = row.integer("item_id");
        const std::int64_t owned = InfoItem::getNum(item);
        if (row.integer("is_net") == 1) {
            // A net also keeps the id of its bait row, because `fishnet` sends that id and not the
            // item's.
            spot.nets.push_back({.base_id = item, .num = owned, .bait_id = row.id()});
        } else {
            spot.baits.push_back({.base_id = item, .num = owned});
        }
    }
}

// Leaves the events and the chosen bait and net, so that a cast that is still running can send its
// end with the right event.
void clearPond() {
    spot.pondID.reset();
    spot.baits.clear();
    spot.nets.clear();
}

bool inPond() {
    return spot.pondID.has_value();
}

Row getPondCSV() {
    return spot.pondID ? pondRow(*spot.pondID) : Row();
}

std::optional<int> getPondID() {
    return spot.pondID;
}

std::vector<ItemCount> getBaitList() {
    std::vector<ItemCount> list;
    // Counts are read afresh, as those noted on entering grow old with each bait used. Baits of
    // which none are left stay in the list, so positions do not shift.
    for (const Bait& bait : spot.baits) list.push_back({bait.base_id, InfoItem::getNum(bait.base_id)});
    return list;
}

std::optional<int> getBaitItem(int index) {
    // Positions start at 1: 1 gives the first bait, while 0 or one past the last gives nothing.
    if (index < 1 || index > std::ssize(spot.baits)) return std::nullopt;
    return spot.baits[index - 1].base_id;
}

std::optional<Bait> getFishnet() {
    if (spot.nets.empty()) return std::nullopt;
    Bait& net = spot.nets.front();
    // Refreshes the stored net too, and returns a copy of it. Only the first net of the pond is
    // offered.
    net.num = InfoItem::getNum(net.base_id);
    return net;
}

std::optional<Bait> getCurrentFishnet() {
    // The net as `startFishnet` noted it; its count is not refreshed here.
    return spot.net;
}

FishingEvent getFishingEvent() {
    return {spot.fishing, spot.target};
}

void setFishingEffect(int eventIndex, const Ref<engine::Node>& effect) {
    shoals[eventIndex] = effect;
}

Ref<engine::Node> getFishingEffect(int eventIndex) {
    const auto found = shoals.find(eventIndex);
    return found != shoals.end() ? found->second.lock() : Ref<engine::Node>();
}

// ---- Whether fish can be caught

std::optional<Amount> getFishAmount(const MapEventRef& fishing) {
    const MapEventRef event = fishingOr(fishing);
    if (!event) return std::nullopt;
    const int runCount = InfoDungeon::getEventInfo(event->index)->fin;
    return amountOf(pondRow(pondOf(event)), runCount);
}

Amount getGlobalAmount(int pondID) {
    // Without an event there is no run count, so only the period's record matters.
    return amountOf(pondRow(pondID), 0);
}

bool checkOpenTime(const MapEventRef& fishing) {
    const MapEventRef event = fishingOr(fishing);
    if (!event) return false;
    const Row pond = pondRow(pondOf(event));
    if (!pond) return false;
    const int hours = pond.integer("open_time");
    // `open_time` 0 means open at any hour.
    return hours == 0 || RefreshManager::checkOpenTime(hours, Time::now());
}

bool isAvailable(const MapEventRef& fishing) {
    const auto amount = getFishAmount(fishing);
    return amount && amount->isLeft && checkOpenTime(fishing);
}

std::optional<Pond> getPond() {
    if (!inPond()) return std::nullopt;
    Pond pond{.row = getPondCSV(), .rod = getRod(), .baits = getBaitList()};
    if (const auto net = getFishnet()) pond.net = ItemCount{net->base_id, net->num};
    // Without an event or a row, the count and the amount keep their defaults.
    if (const auto amount = getFishAmount(); amount && pond.row) {
        pond.fin = amount->count;
        pond.amount = amount->amount;
    }
    return pond;
}

// ---- Casting

void startFishing(int baitID, int baitIndex) {
    if (!getRod()) return Alert::open(getSrcText("没有钓竿"));
    // Noted before the check for fish, so the choice is kept even when the alert is shown. Without
    // a rod, the earlier choice stays.
    spot.baitItem = baitID;
    spot.baitIndex = baitIndex;
    if (!isAvailable()) return Alert::open(getSrcText("没有鱼群"));
    ports::openFishing(false);
}

void startFishnet(int netID) {
    const auto net = std::ranges::find(spot.nets, netID, &Bait::base_id);
    if (net == spot.nets.end()) return;
    // The count must be refreshed before the copy is made, because `fishnet` decides by the copy's
    // count. A net that is not among the pond's does nothing.
    net->num = InfoItem::getNum(net->base_id);
    spot.net = *net;
    if (!isAvailable()) return Alert::open(getSrcText("没有鱼群"));
    ports::openFishing(true);
}

void fishingStart(OnCast onSuccess, OnError onFailure) {
    const Row rod = getRod();
    InfoDungeon::fishingStart(eventIndexOfSpot(), spot.baitItem, spot.baitIndex, rod ? rod.id() : 0, onSuccess,
                              onFailure);
}

void fishingOver(bool succ, OnCast onSuccess, OnError onFailure) {
    InfoDungeon::fishingOver(eventIndexOfSpot(), succ, onSuccess, onFailure);
}

void fishnet(OnCast onSuccess, OnError onFailure) {
    // With no net chosen, or none left when it was chosen, nothing is sent and neither callback
    // runs.
    if (!spot.net || spot.net->num <= 0) return;
    InfoDungeon::fishnet(eventIndexOfSpot(), spot.net->bait_id, onSuccess, onFailure);
}

void enterSpot(int spotID, Callback<void(const proto::dungeonRun&)> onSuccess, OnError onFailure) {
    const auto entered = [onSuccess](const proto::fishing_enter_spot::Reply& reply) {
        // Copied, because the transition may call back after the reply is gone. The title is set
        // before leaving so that the transition can show it.
        const proto::dungeonRun run = reply.dungeon_result;
        const auto [title, subtitle] = InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
        Transition::setTitle(title, subtitle);
        Transition::leave([run, onSuccess] { onSuccess(run); });
    };
    Connection::request(proto::fishing_enter_spot{.spot_id = spotID}, entered, onFailure);
}

// ---- Rods and records

Row getRod() {
    // A chosen rod is not checked against the items owned. The fallback is the first owned rod in
    // sheet order.
    if (rodID != 0) return CsvParser::findCsvData("fishing_rod", rodID);
    const std::vector<Row> owned = getRodList();
    return owned.empty() ? Row() : owned.front();
}

bool hasRod() {
    return !getRodList().empty();
}

std::vector<Row> getRodList() {
    std::vector<Row> owned;
    for (const Row& rod : CsvParser::getCsvList("fishing_rod")) {
        if (InfoItem::getNum(rod.integer("item_id")) > 0) owned.push_back(rod);
    }
    return owned;
}

void setRod(int rodID, OnSuccess onSuccess, OnError onFailure) {
    // Does not touch `rodID`; the new rod shows once a push brings it to `sync`.
    Connection::request(proto::fishing_set_rod{.rod_id = rodID}, onSuccess, onFailure);
}

std::vector<Row> getHeadList() {
    std::vector<Row> caught;
    for (const Row& fish : CsvParser::getCsvList("fishing_fish")) {
        if (fishes.contains(fish.id())) caught.push_back(fish);
    }
    return caught;
}

double getMaxWeight(int fishID) {
    const Row fish = CsvParser::findCsvData("fishing_fish", fishID);
    // With a ratio of 0.5, a base weight of 101 gives 151.5, rounded down to 151. An unknown fish
    // gives 0.
    return fish ? std::floor(fish.number("base_weight") * (GameConfig::fish_max_weight_ratio + 1)) : 0;
}

std::optional<Best> getBestWeight(int fishID) {
    const auto found = fishes.find(fishID);
    if (found == fishes.end()) return std::nullopt;
    return Best{*found->second->best_weight, *found->second->count};
}

Ref<const proto::fishRecord> getDataByID(std::int64_t id) {
    // The map is keyed by `base_id`, so finding a record by its own id means going through all of
    // them.
    for (const auto& [baseID, record] : fishes) {
        if (record->id == id) return record;
    }
    return {};
}

// Groups come in rising order of `fish_type`, since they are gathered in a sorted map, and a type
// without fish has no group. Fish not yet caught are listed with a null record.
std::vector<ManualGroup> getManualList() {
    std::map<int, std::vector<ManualFish>> byType;
    for (const Row& fish : CsvParser::getCsvList("fishing_fish")) {
        const int type = fish.integer("fish_type");
        if (fish.integer("type") != 1 || (type != 1 && type != 2)) continue;
        const auto found = fishes.find(fish.id());
        byType[type].push_back({fish, found != fishes.end() ? Ref<const proto::fishRecord>(found->second) : nullptr});
    }
    std::vector<ManualGroup> groups;
    for (auto& [type, list] : byType) {
        const auto quality = [](const ManualFish& fish) {
            return CsvParser::getCsvData("item", fish.csv.integer("item_id")).integer("quality");
        };
        // Lower quality first, then the lower id: fish 7 of quality 2, 9 of quality 1 and 3 of
        // quality 2 come out as 9, 3, 7.
        std::ranges::stable_sort(list, [&](const ManualFish& a, const ManualFish& b) {
            const int qa = quality(a);
            const int qb = quality(b);
            return qa != qb ? qa < qb : a.csv.id() < b.csv.id();
        });
        groups.push_back({type, std::move(list)});
    }
    return groups;
}

void getRecord(int fishID, Callback<void(const proto::fishing_get_record_reply&)> onSuccess, OnError onFailure) {
    // With a cached reply `onSuccess` runs at once and again when the fresh one arrives, so it
    // must bear two calls. `onFailure` may also follow a first success.
    if (const auto cached = recordCache.find(fishID); cached != recordCache.end()) onSuccess(cached->second);
    const auto answered = [fishID, onSuccess](const proto::fishing_get_record::Reply& reply) {
        recordCache[fishID] = reply;
        onSuccess(reply);
    };
    Connection::request(proto::fishing_get_record{.fish_id = fishID}, answered, onFailure);
}

// ---- The fishing shop

ShopProvider& shop() {
    return fishingShop();
}

}
