#pragma once

#include "base/ref.h"
#include "rules/map_file.h"

class ClipOnMap;
class Map;
class Tile;

/// An event of the loaded map.
struct MapEvent : MapEventData {};

/// The events of the current map.
namespace MapEventManager {

/// The file is shared with other loads: the events are copies of its records.
void makeMap(Map& map, const MapFile& mapObj, const std::string& mapName);
void clear();

void onDrawTile(Tile& tile);
void onEraseTile(Tile& tile);
/// Casts the info's `effect` on the clip and applies its `style`.
void initClipWithInfo(ClipOnMap& clip, const Value& info);

/// Whether the tile has a trigger of that kind, or without a kind of any.
bool checkTileHasTrigger(const Tile& tile, std::string_view kind = {});
Ref<MapEvent> getEventByTile(int x, int y, std::string_view tag);
Ref<MapEvent> findLinkOne(const Ref<MapEvent>& event, std::string_view tag);

}
