#pragma once

#include "world/map/map_point.h"
#include "world/map/path_options.h"

/// Questions about the tiles of a map; those that take none ask `Map::current`. Seeded battles rest on the order of
/// the results: neighbours are always taken left, right, up, down. See also map_focus.h.
namespace MapUtils {

inline constexpr int kNoLimit = 65535;

/// How far from its centre a spread goes: along each axis, and along both together.
struct SpreadRange {
    int range = kNoLimit;
    int mhdRange = kNoLimit;
};

struct Spread {
    TileList area;   ///< The centre first.
    TileList out;    ///< Only from `spreadArea`: the rest of the visible map, and its rim.
    TileList border; ///< Where the spread was stopped.
};

struct RectChange {
    std::vector<TilePos> added; ///< Column by column.
    std::vector<TilePos> removed;
};

/// A place for a pet: `percent` is 1 at the party's end of the battle, 0 across its centre.
struct PetSpot {
    double score = 0;
    Ref<Tile> tile;
    double offsetScale = 1;
    double percent = 0;
};

/// The tiles from `a` to `b`, each sharing a side with the next.
TileList getLos(const Map& map, const Tile& a, const Tile& b);

Spread spreadArea(const Map& map, const Ref<Tile>& center, SpreadRange range = {}, int walkLevel = 0,
                  bool noNeedVisible = false);
/// The reachable tiles with open ground for `emptyRange` tiles all round.
Spread spreadAreaForCampfire(const Map& map, const Ref<Tile>& center, int emptyRange, SpreadRange range = {});
/// The tiles, reachable or not, where a device of that size has room.
Spread spreadAreaForDevice(const Map& map, const Ref<Tile>& center, int size = 0, int emptyRange = 0,
                           SpreadRange range = {});
/// The tiles that pass the test, among those joined to the centre by open ground.
TileList spreadFind(const Map& map, const Ref<Tile>& center, const Callback<bool(const Tile&)>& test);
/// The open tiles at most `range` columns and rows from the centre that a walker there reaches without leaving
/// that square, seen or not; the centre itself only when it is open.
TileSet spreadDropReach(const Map& map, const Ref<Tile>& center, int range);
/// Where the unit can get on foot and by teleport, seen or not.
TileList spreadAreaForSafe(const Map& map, const Ref<Tile>& center, const Unit* unit);

/// The way to a free seat beside the centre, which is empty if there is none; absent if the unit is on one already.
std::optional<Path> findCampfireSeat(const Unit& unit, const Ref<Tile>& center, const TileSet& excluded);

/// Visits the cells that a window uncovered by moving that far, or with `refresh` all of them.
void dirtyRect(int dirtyX, int dirtyY, int minX, int maxX, int minY, int maxY,
               const Callback<void(int x, int y)>& visit, bool refresh = false);
RectChange compareRect(std::optional<TileRect> newRect, std::optional<TileRect> oldRect);
/// The tiles at most `range` columns and rows from the centre; absent without one.
std::optional<TileRect> squareAround(const Ref<Tile>& center, int range);

/// Up to `relicCount` places around an event, always the same for one seed.
std::vector<MapPoint> getRelicPositions(const TileRect& event, double seed, std::size_t relicCount);
void setRelicDisable(const Map& map, const Tile& center, int radius);

/// By sort tag.
TileList tileMapToArr(const TileSet& tiles);

std::vector<PetSpot> preparePetBattle(const TileSet& area, const Tile& center, const Tile& playerTile);
/// The empty spot nearest to that percent.
Ref<Tile> getPetBattle(const std::vector<PetSpot>& spots, double percent);

/// Begins a new pouring of drops, which keep off these tiles and off each other.
void startDropTile(const TileList& taken = {});
Ref<Tile> getDropTile(const Ref<Tile>& center);

/// Halfway between the two if the line between them is clear, else the first.
Ref<Tile> getBattleCenter(const Ref<Tile>& first, const Ref<Tile>& second);
/// The reachable tile more than `border` pixels off the screen that is nearest to `near`, on its side of the centre.
Ref<Tile> getScreenOutTile(const Ref<Tile>& center, const Tile& near, double border = 0);
/// The tile that the unit faces, if it is open and empty.
Ref<Tile> findFrontTile(const ClipOnMap& unit);
/// The walkable tiles of `width` + 1 columns and `height` + 1 rows.
TileSet findFreeTile(int x, int y, int width, int height);

}
