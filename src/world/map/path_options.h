#pragma once

#include "rules/tile_pos.h"
#include "world/map/tile.h"
#include "world/map/tile_set.h"

#include <variant>

class Random;

/// From the start tile to the goal, both included. Empty when there is no way.
using Path = TileList;

/// Which diagonal steps a search may take.
enum class CornerCutting { None = 0, AroundCorners = 1, Any = 2 };

struct PathOptions {
    int walkLevel = 0;
    int size = 1; ///< The mover's side in tiles; a path lists its first corner.
    /// Ends the search at the first tile that it accepts. The end tile still gives the direction.
    Callback<bool(const Tile&)> endTileMap;
    WalkCheck occupiedCheckUnit;
    CornerCutting clippingMode = CornerCutting::None;
    /// 1 keeps the turning tiles, 2 those between straight lines of sight. Absent is the map's setting.
    std::optional<int> smoothLevel;
};

struct DigOptions {
    int walkLevel = 0;
    int size = 1;
    int maxStep = 0; ///< The most tiles, the start included.
    /// Where the walk may go. The set must outlive the call.
    std::variant<TileRect, const TileSet*> area;
    WalkCheck occupiedCheckUnit;
    CornerCutting clippingMode = CornerCutting::AroundCorners;
    /// Chooses the next tile; none ends the walk. Without it the choice is drawn from `random`, or unseeded.
    Callback<Ref<Tile>(const TileList& candidates)> bestFunc;
    Random* random = nullptr;
};
