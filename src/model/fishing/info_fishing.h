#pragma once

#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/records/fishing.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include "rules/map_event.h"

#include <optional>
#include <vector>

class ShopProvider;
namespace engine {
class Node;
}
namespace proto {
struct dungeonRun;
struct fishingResult;
struct fishing_get_record_reply;
}

/// Fishing: the fish that the player has caught, the ponds' counts, the chosen rod and the fishing shop, and the spot
/// where the party stands. The server decides which fish bites and what it weighs.
namespace InfoFishing {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"fishing"};

void init();
void onQuery(const proto::fishingInfo& record);
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::fishingInfo& push);
/// At every scene exit: the record cache, the shoals and the spot go.
void clear();
/// The shop's goods are asked for again.
void clearOnReconnect();

// ---- The spot

struct Bait {
    int base_id = 0;      ///< The item.
    std::int64_t num = 0; ///< Owned.
    int bait_id = 0;      ///< A net's row of "fishing_bait"; 0 for a bait.
};

/// The party has come onto a spot's "fishing_ready" tiles, or left them.
void onFishingReady(bool isEnter, const MapEventRef& ready);
void enterPond(int pondID);
void clearPond();
bool inPond();
/// Absent outside a spot.
Row getPondCSV();
std::optional<int> getPondID();
/// Owned counts as they are now, in the order of the sheet.
std::vector<ItemCount> getBaitList();
std::optional<int> getBaitItem(int index);
/// The pond's first net, also when none is owned; absent where the pond has none.
std::optional<Bait> getFishnet();
std::optional<Bait> getCurrentFishnet();

struct FishingEvent {
    MapEventRef fishing; ///< Where the fisher stands.
    MapEventRef target;  ///< The water.
};
/// Of the last spot entered; both absent before any.
FishingEvent getFishingEvent();
void setFishingEffect(int eventIndex, const Ref<engine::Node>& effect);
Ref<engine::Node> getFishingEffect(int eventIndex);

// ---- Whether fish can be caught

struct Amount {
    int count = 0;  ///< Taken.
    int amount = 0; ///< Allowed: 0 is no limit.
    bool isLeft = false;
    Row pond; ///< Given by `getGlobalAmount` only.
};
/// Of the given "fishing" event, or of the spot's; absent with neither.
std::optional<Amount> getFishAmount(const MapEventRef& fishing = {});
/// The pond's count in its period, as the wild map shows it.
Amount getGlobalAmount(int pondID);
bool checkOpenTime(const MapEventRef& fishing = {});
/// Fish are left and the pond is open.
bool isAvailable(const MapEventRef& fishing = {});

/// What the map HUD shows at a spot; absent elsewhere.
struct Pond {
    Row row; ///< Of "fishing_pond".
    Row rod; ///< Of "fishing_rod"; absent without one.
    std::vector<ItemCount> baits;
    std::optional<ItemCount> net;
    int fin = 0;               ///< Fish taken.
    std::optional<int> amount; ///< Fish allowed: 0 is no limit.
};
std::optional<Pond> getPond();

// ---- Casting

/// Opens the rod's game, unless there is no rod or no fish: then a toast says so.
void startFishing(int baitID, int baitIndex);
/// Opens the net's game with the pond's net of that item.
void startFishnet(int netID);
using OnCast = Callback<void(const proto::fishingResult&)>;
void fishingStart(OnCast onSuccess = {}, OnError onFailure = {});
void fishingOver(bool succ, OnCast onSuccess = {}, OnError onFailure = {});
/// Sends nothing, and calls neither, without an owned net chosen.
void fishnet(OnCast onSuccess = {}, OnError onFailure = {});
/// Enters the stage of a wild map's "fishing_spot" row behind the curtain.
void enterSpot(int spotID, Callback<void(const proto::dungeonRun&)> onSuccess = {}, OnError onFailure = {});

// ---- Rods and records

/// The chosen rod, owned or not; else the first owned one.
Row getRod();
bool hasRod();
std::vector<Row> getRodList();
/// The rod in use changes with the push that follows.
void setRod(int rodID, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The rows of "fishing_fish" that the player has caught.
std::vector<Row> getHeadList();
/// The greatest weight of a fish of that row of "fishing_fish"; 0 without the row.
double getMaxWeight(int fishID);
struct Best {
    std::int64_t best_weight = 0;
    std::int64_t count = 0;
};
std::optional<Best> getBestWeight(int fishID);
Ref<const proto::fishRecord> getDataByID(std::int64_t id);

struct ManualFish {
    Row csv;
    Ref<const proto::fishRecord> info; ///< Absent for one never caught.
};
struct ManualGroup {
    int fish_type = 0;
    std::vector<ManualFish> fishes;
};
std::vector<ManualGroup> getManualList();
/// At once with the cached answer if there is one, and again with the server's.
void getRecord(int fishID, Callback<void(const proto::fishing_get_record_reply&)> onSuccess = {},
               OnError onFailure = {});

// ---- The fishing shop

ShopProvider& shop();

}
