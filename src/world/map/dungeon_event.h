#pragma once

#include "rules/map_event.h"

class Tile;

/// What stepping on an event does: teleports, descents, stories, remarks, ambushes.
namespace DungeonEvent {

/// The map's tile-trigger listener. The action goes by the event's name.
void onMapTrigger(const MapEventRef& event, std::string_view kind, const Ref<Tile>& tile);

}
