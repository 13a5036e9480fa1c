/*
 * Collects the tiles connected to a centre, using one breadth-first flood that the spread
 * functions share. Each of them supplies a judge that decides whether a neighbour joins, stops the
 * flood or is passed over for now, and some filter the result afterwards. Tiles come out in the
 * order the flood met them, so the same map state gives the same list. The flood itself checks
 * neither walls, range nor visibility; those rules live in the judges.
 */
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_utils.h"
#include "world/unit/unit.h"

#include <algorithm>

namespace MapUtils {
namespace {

/// What a flood makes of a neighbour that it has not marked yet.
enum class Verdict {
    Skip, ///< Not from this side; it may be met again.
    Stop, ///< Marked, but the flood does not go on from it.
    Join, ///< Marked and queued.
};

struct Neighbour {
    int dx;
    int dy;
    Tile::Way sharedSide; ///< Of the neighbour.
};

// The side is named from the neighbour's point of view: the tile at x - 1 is entered through its
// side toward larger x. The order of the entries sets the order of the results.
constexpr Neighbour kNeighbours[] = {{-1, 0, Tile::kTowardLargerX},
                                     {1, 0, Tile::kTowardSmallerX},
                                     {0, -1, Tile::kTowardLargerY},
                                     {0, 1, Tile::kTowardSmallerY}};

/// `walled` tells whether a border line stands between the neighbour and the tile that it is met from.
using Judge = Callback<Verdict(const Ref<Tile>& neighbour, bool walled)>;
/// A further neighbour of a tile, or none.
using Shortcut = Callback<Ref<Tile>(const Tile&)>;

/// Breadth first. Returns the centre and the tiles that joined, in order.
TileList flood(const Map& map, const Ref<Tile>& center, const Judge& judge, const Shortcut& shortcut = {}) {
    // The centre joins without being judged, so it is in the result even when it is blocked or
    // unseen.
    TileList queue{center};
    std::unordered_set<const Tile*> marked{center.get()};
    const auto consider = [&](const Ref<Tile>& tile, bool walled) {
        if (marked.contains(tile.get())) return;
        const Verdict verdict = judge(tile, walled);
        // A skipped tile stays unmarked, so one behind a wall can still join from another side. A
        // stopped tile is marked and judged once, which keeps lists filled by a judge free of
        // duplicates.
        if (verdict != Verdict::Skip) marked.insert(tile.get());
        if (verdict == Verdict::Join) queue.push_back(tile);
    };
    for (size_t next = 0; next < queue.size(); ++next) {
        // A copy: `consider` grows the queue, which would leave a reference dangling.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const Ref<Tile> tile = queue[next];
        for (const auto& [dx, dy, sharedSide] : kNeighbours) {
            if (const Ref<Tile> neighbour = map.getTile(tile->x + dx, tile->y + dy)) {
                consider(neighbour, neighbour->getBorder(sharedSide));
            }
        }
        // Considered after the four neighbours, and not as walled, since no shared side is
        // crossed.
        if (const Ref<Tile> far = shortcut(*tile)) consider(far, false);
    }
    return queue;
}

// Both limits are inclusive. With range 3 and mhdRange 4, an offset of (2,2) is inside, while
// (3,2) adds up to 5 and is not.
bool isWithin(SpreadRange range, const Tile& center, const Tile& tile) {
    const int dx = std::abs(tile.x - center.x);
    const int dy = std::abs(tile.y - center.y);
    return dx <= range.range && dy <= range.range && dx + dy <= range.mhdRange;
}

/// The area and its border, without the out list.
Spread spreadOnFoot(const Map& map, const Ref<Tile>& center, SpreadRange range, int walkLevel, bool noNeedVisible) {
    Spread spread;
    spread.area = flood(map, center, [&](const Ref<Tile>& tile, bool walled) {
        // Unseen tiles are skipped, so they appear in neither the area nor the border.
        if (!noNeedVisible && !tile->getVisible()) return Verdict::Skip;
        if (tile->getWalk() <= walkLevel && isWithin(range, *center, *tile)) {
            // Walls hold back a walk level of 0 or less; a higher level passes over them.
            return walkLevel > 0 || !walled ? Verdict::Join : Verdict::Skip;
        }
        // Reached by tiles that are too far or too hard to walk on, even when a wall stands in
        // between.
        spread.border.push_back(tile);
        return Verdict::Stop;
    });
    return spread;
}

/// Whether every place from `before` tiles before the given one to `after` tiles after it has a tile that passes.
bool isSquareClear(const Map& map, const Tile& at, int before, int after, const Callback<bool(const Tile&)>& isClear) {
    for (int x = at.x - before; x <= at.x + after; ++x) {
        for (int y = at.y - before; y <= at.y + after; ++y) {
            const Tile* tile = map.tileAt(x, y);
            // A place without a tile counts as not clear, so squares that reach over the map's
            // edge fail.
            if (!tile || !isClear(*tile)) return false;
        }
    }
    return true;
}

}

// Runs two floods. The first finds what can be reached on foot; the second ignores walls, range
// and walk level and puts whatever is not in that area into `out`. Tiles of `border` therefore
// appear in `out` as well.
Spread spreadArea(const Map& map, const Ref<Tile>& center, SpreadRange range, int walkLevel, bool noNeedVisible) {
    Spread spread = spreadOnFoot(map, center, range, walkLevel, noNeedVisible);
    const TileSet area(spread.area);
    flood(map, center, [&](const Ref<Tile>& tile, bool) {
        // Recorded before visibility is judged, which is how the unseen rim gets into `out`
        // although the flood ends there.
        if (!area.contains(tile)) spread.out.push_back(tile);
        return noNeedVisible || tile->getVisible() ? Verdict::Join : Verdict::Stop;
    });
    return spread;
}

Spread spreadAreaForCampfire(const Map& map, const Ref<Tile>& center, int emptyRange, SpreadRange range) {
    Spread spread = spreadOnFoot(map, center, range, 0, false);
    const auto isOpen = [](const Tile& tile) { return tile.getWalk() <= 0; };
    // Filtered after the flood, so a narrow passage still leads to open ground behind it although
    // its own tiles are dropped. The centre stays whatever surrounds it.
    std::erase_if(spread.area, [&](const Ref<Tile>& tile) {
        return tile != center && !isSquareClear(map, *tile, emptyRange, emptyRange, isOpen);
    });
    return spread;
}

Spread spreadAreaForDevice(const Map& map, const Ref<Tile>& center, int size, int emptyRange, SpreadRange range) {
    // Units of other types do not fail this check; a single npc does.
    const WalkCheck withoutNpcs = [](const Tile&, const TileUnits& units) {
        return std::ranges::none_of(units, [](const auto& entry) { return entry.second->type == "npc"; });
    };
    const auto isFree = [&](const Tile& tile) { return tile.getWalkable(0, withoutNpcs); };
    const auto ifVisible = [](const Ref<Tile>& tile, bool) {
        return tile->getVisible() ? Verdict::Join : Verdict::Stop;
    };

    Spread spread;
    for (const Ref<Tile>& tile : flood(map, center, ifVisible)) {
        if (!isWithin(range, *center, *tile)) {
            // Here the border means visible tiles beyond the range, not obstacles.
            spread.border.push_back(tile);
        } else if (isSquareClear(map, *tile, emptyRange, emptyRange + size - 1, isFree)) {
            spread.area.push_back(tile);
        }
    }
    return spread;
}

// The test does not steer the flood: tiles that fail it are still crossed, then removed. Walls and
// visibility are not considered, and the centre must pass the test too.
TileList spreadFind(const Map& map, const Ref<Tile>& center, const Callback<bool(const Tile&)>& test) {
    const auto ifOpen = [](const Ref<Tile>& tile, bool) {
        return tile->getWalk() == 0 ? Verdict::Join : Verdict::Stop;
    };
    TileList tiles = flood(map, center, ifOpen);
    std::erase_if(tiles, [&](const Ref<Tile>& tile) { return !test(*tile); });
    return tiles;
}

TileSet spreadDropReach(const Map& map, const Ref<Tile>& center, int range) {
    TileList area = spreadOnFoot(map, center, {.range = range}, 0, true).area;
    // The flood takes the centre unjudged and also crosses levels below 0, so tiles that are not
    // exactly at level 0 are removed here.
    std::erase_if(area, [](const Ref<Tile>& tile) { return tile->getWalk() != 0; });
    return TileSet(area);
}

TileList spreadAreaForSafe(const Map& map, const Ref<Tile>& center, const Unit* unit) {
    // Holds until the function returns, so it covers each getWalkable call made during the flood.
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    const auto ifWalkable = [&](const Ref<Tile>& tile, bool walled) {
        if (!tile->getWalkable(0, unit, true)) return Verdict::Stop;
        return walled ? Verdict::Skip : Verdict::Join;
    };
    // A teleport's target is judged like a neighbour, so a blocked one does not join. A tile
    // without a linked teleport gives no shortcut.
    const auto teleportTarget = [&](const Tile& tile) -> Ref<Tile> {
        const auto pad = MapEventManager::getEventByTile(tile.x, tile.y, "teleport");
        const auto target = pad ? MapEventManager::findLinkOne(pad, "teleport") : nullptr;
        return target ? map.getTile(target->x, target->y) : nullptr;
    };
    return flood(map, center, ifWalkable, teleportTarget);
}

}
