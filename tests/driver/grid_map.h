#pragma once

#include "rules/map_file.h"
#include "world/map/map.h"

/// A map without pictures, from rows of characters: "." is open ground, "~" has walk level 1, and "W" is a wall, which
/// has level 2 and blocks the sight.
MapFile gridMapFile(const std::vector<std::string>& rows, engine::Projection projection = Map::TOP_45);

/// Loads the file into a new map under `parent`, makes that the current one, and looks at its middle.
Ref<Map> showMap(engine::Node& parent, const MapFile& file);

/// Moves the view and the field of view to a tile, with the light settled.
void lookAt(Map& map, int column, int row);

/// "0_0 1_0 1_1"
std::string tagsOf(const TileList& tiles);
