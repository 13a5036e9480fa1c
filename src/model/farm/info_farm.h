#pragma once

#include "model/farm/farm_tile.h"
#include "net/reply.h"
#include "proto/records/farm.h"
#include "rules/map_event.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

namespace proto {
struct farm_put_seed;
struct farm_sync;
}

/// The plots of the camp's farm: what is planted, how much has grown, the order in which the plots ripen, and the
/// harvest of a field. Changes are told as "farm", with the names of the pushed fields.
namespace InfoFarm {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"farm"};

void init();
void onQuery(const proto::farmInfo& record);
/// The client loads the farm with the login batch, and never sends this itself.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::farm_sync& push);
/// Absent before the record is loaded.
const proto::farmInfo* getData();
/// Forgets the plots of the map; with `isReconnect` also the record and the kitchen's list.
void clear(bool isReconnect = false);
/// The reconnect clear of the login tables.
void clearOnReconnect();

struct TileInfo {
    FarmTile state;
    int seedID = 0;
    /// Its place in the order in which the plots ripen, from 1; absent outside the order.
    std::optional<int> index;
    /// The seed of its crop.
    int seed = 0;
};
struct HarvestResult {
    double startTime = 0; ///< of the plot's animation, on the device's clock
    std::optional<int> count;
};

/// The plots on the current map.
int countTiles();
/// Absent before the record is loaded.
std::optional<TileInfo> getTileInfo(int pos);
/// True from a harvest's request until its reply, its refusal or the loss of the line.
bool isHarvestLocked();
/// Harvests the ripe plots of the field of that plot.
void tryHarvest(int pos);
void harvest(int amount, const std::string& sortArr, const std::string& harvestArr, OnSuccess onSuccess = {},
             OnError onFailure = {});
/// Of a plot harvested in this run; without one, no count.
HarvestResult getHarvestResult(int pos);
/// The row of "farm_shop" that makes the item, if any.
Row getShopCost(int itemID);

/// The plots' seeds follow the record's seed from now on.
void resetSort();

struct Harvest {
    int stock = 0;
    int max = 0;
    std::optional<double> speed; ///< per hour; absent while nothing is planted
};

Harvest countHarvest();

struct MaxStock {
    int max = 0;
    int perTile = 0;
    double growTime = 0;
    double perSecond = 0;
};
/// Of the planted seed.
MaxStock getMaxStock();
/// A better seed than the one that is planted.
std::optional<int> getNewSeed();

/// The row of "farm_seed" that is planted; absent when nothing is.
std::optional<int> getFarmSeed();
/// By the time `onSuccess` runs, `getFarmSeed` gives the new seed: its push comes before the reply.
void putSeed(int seedID, OnSuccess onSuccess, OnError onFailure = {});
/// The events of the player's open plots, by position.
MapEventList getFarmTiles();

}
