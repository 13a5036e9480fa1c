#pragma once

#include "rules/map_event.h"

namespace engine {
class Node;
}

/// Fishing.
namespace InfoFishing {

/// `pond` is a "fishing" event.
bool isAvailable(const MapEventRef& pond);
/// The shoal that shows a fishing target.
void setFishingEffect(int eventIndex, const Ref<engine::Node>& effect);
/// The party has come onto a fishing spot, or left it.
void onFishingReady(bool entered, const MapEventRef& event);

}
