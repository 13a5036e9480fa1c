#pragma once

#include "model/farm/farm_tile.h"
#include "net/reply.h"
#include "rules/map_event.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>

/// The plots of the camp's farm. Changes are told as "farm".
namespace InfoFarm {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"farm"};

struct TileInfo {
    FarmTile state;
    int seedID = 0;
    int index = 0;
    int seed = 0;
};
struct HarvestResult {
    double startTime = 0; ///< of the plot's animation, on the device's clock
    std::optional<int> count;
};

int countTiles();
/// Absent without a farm, and while a harvest is under way.
std::optional<TileInfo> getTileInfo(int pos);
bool isHarvestLocked();
void tryHarvest(int pos);
HarvestResult getHarvestResult(int pos);
/// The row of "farm_shop" that makes the item, if any.
Row getShopCost(int itemID);

void resetSort();

struct Harvest {
    int stock = 0;
    int max = 0;
    std::optional<double> speed; ///< per hour; absent while nothing is planted
};

Harvest countHarvest();
/// A better seed than the one that is planted.
std::optional<int> getNewSeed();

/// The row of "farm_seed" that is planted.
std::optional<int> getFarmSeed();
void putSeed(int seedID, OnSuccess onSuccess);
/// The events of the player's plots, by position.
MapEventList getFarmTiles();

}
