#pragma once

#include "model/item/item_count.h"

#include "runtime/row.h"

#include "rules/map_event.h"
#include "runtime/event_name.h"

namespace engine {
class Node;
}

/// Fishing.
namespace InfoFishing {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"fishing"};

/// `pond` is a "fishing" event.
bool isAvailable(const MapEventRef& pond);
/// The shoal that shows a fishing target.
void setFishingEffect(int eventIndex, const Ref<engine::Node>& effect);
/// The party has come onto a fishing spot, or left it.
void onFishingReady(bool entered, const MapEventRef& event);

struct Pond {
    Row row; ///< Of "fishing_pond".
    Row rod; ///< Of "fishing_rod"; absent without one.
    std::vector<ItemCount> baits;
    std::optional<ItemCount> net;
    int fin = 0;               ///< Fish taken.
    std::optional<int> amount; ///< Fish allowed: 0 is no limit, and absent is not known yet.
};

/// Absent unless the party stands at one.
std::optional<Pond> getPond();
/// The water to cast into.
MapEventRef getFishingEvent();
bool hasRod();
void startFishing(int baitID, int baitNumber);
void startFishnet(int netID);

/// The greatest weight of a fish of that row of "fishing_fish"; 0 without the row.
double getMaxWeight(int fishID);

}
