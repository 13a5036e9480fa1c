/*
 * Answers questions about tiles for battles, drops, relics, campfires and moving windows. Most
 * functions keep nothing between calls, but drops share `dropTaken`: startDropTile resets it and
 * each getDropTile claims a place in it. Pet spots are scored once by preparePetBattle and then
 * picked from by getPetBattle as often as needed. Candidates are sorted before a choice is made
 * among them, so that equal input leads to equal results.
 */
#include "world/map/map_utils.h"

#include "runtime/geom_plane.h"
#include "runtime/random.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile_line.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <numbers>
#include <set>

namespace MapUtils {
namespace {

using std::numbers::pi;

constexpr int kRelicReach = 2;
// Both the reach of the flood and the number of rings searched, so the two cover the same square.
constexpr int kDropRings = 4;
// Keeps the divisor in preparePetBattle above zero when no spot lies on the player's side.
constexpr double kLeastPetScore = 0.1;

// Positions without their map, kept until startDropTile clears them.
std::set<TilePos> dropTaken;

double distanceBetween(const Tile& a, const Tile& b) {
    return GeomPlane::distance(a.x, a.y, b.x, b.y);
}

// Column by column. An empty `other` excludes nothing, so the whole of `rect` is returned.
std::vector<TilePos> cellsOutside(const TileRect& rect, const TileRect& other) {
    std::vector<TilePos> cells;
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            if (!other.contains(x, y)) cells.push_back({x, y});
        }
    }
    return cells;
}

/// Nearest to the event's centre first; at equal distance, by column and then row.
std::vector<MapPoint> relicCandidates(Map& map, const TileRect& event) {
    // For an even size this is the tile before the middle, and the loops below reach one further
    // on the far side to stay symmetric. An event at x 10 of width 4 has centre 11 and is searched
    // from 9 to 14, one column beyond each side.
    const Ref<Tile> centerTile = map.getTile(event.x + (event.w - 1) / 2, event.y + (event.h - 1) / 2);
    if (!centerTile) return {};
    // Both switches last until the return and affect the walkable test and the path search, so
    // neither units in the way nor unseen tiles change the candidates.
    const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    std::vector<MapPoint> candidates;
    for (int x = centerTile->x - kRelicReach; x <= centerTile->x + kRelicReach + (event.w % 2 == 0); ++x) {
        for (int y = centerTile->y - kRelicReach; y <= centerTile->y + kRelicReach + (event.h % 2 == 0); ++y) {
            const Ref<Tile> tile = map.getTile(x, y);
            if (!tile || tile->relicDisabled || !tile->getWalkable() || MapEventManager::checkTileHasTrigger(*tile))
                continue;
            if (!map.findPath(tile, centerTile).empty()) candidates.push_back(map.tileToMap(tile));
        }
    }
    // The true middle, which may fall between tiles: for width 4 and 64 points per tile it lies 3
    // * 64 / 2 = 96 to the right of the first tile's point.
    const MapPoint center = map.tileToMap(event.x, event.y) + MapPoint(event.w - 1, event.h - 1) * map.ptPerTile / 2;
    std::ranges::sort(candidates, {},
                      [&](MapPoint point) { return std::tuple(GeomPlane::distance(point, center), point.x, point.y); });
    return candidates;
}

/// The ring's top and bottom rows, then two columns (in the first ring one) over its full height.
std::vector<TilePos> dropRing(int radius) {
    std::vector<TilePos> offsets;
    for (int dx = -radius; dx <= radius; ++dx) {
        offsets.push_back({dx, -radius});
        offsets.push_back({dx, radius});
    }
    // The step leads from the left column straight to the right one: for radius 3 from -2 to 2.
    // For radius 1 it would be 0, so the minimum of 1 keeps the loop advancing.
    for (int dx = 1 - radius; dx <= radius - 1; dx += std::max(2 * radius - 2, 1)) {
        for (int dy = -radius; dy <= radius; ++dy) offsets.push_back({dx, dy});
    }
    return offsets;
}

}

// Starts with the tile of `a`. Places without a tile are left out, so neighbours in the list need
// not touch there.
TileList getLos(const Map& map, const Tile& a, const Tile& b) {
    TileList line;
    const auto append = [&](TilePos at) {
        if (const Ref<Tile> tile = map.getTile(at.x, at.y)) line.push_back(tile);
    };
    append({a.x, a.y});
    walkTileLine({a.x, a.y}, {b.x, b.y}, append, [](TilePos) {});
    return line;
}

std::optional<Path> findCampfireSeat(const Unit& unit, const Ref<Tile>& center, const TileSet& excluded) {
    // A seat shares a side with the centre; diagonal tiles have a distance of 2 and do not count.
    const auto isSeat = [&](const Tile& tile) {
        return std::abs(tile.x - center->x) + std::abs(tile.y - center->y) == 1 && !excluded.contains(tile);
    };
    if (isSeat(*unit.tile)) return std::nullopt;
    return unit.map->findPath(
        unit.tile, center,
        {.walkLevel = unit.walkLevel, .size = unit.size, .endTileMap = isSeat, .occupiedCheckUnit = &unit});
}

// Visits the uncovered columns first and shrinks the window by them, then the uncovered rows of
// what remains. For columns 0 to 9 and a dirtyX of 2, columns 9 and 8 are visited and 0 to 7
// remain; a dirtyX of -2 takes 0 and 1. Moves larger than the window are cut to its size.
void dirtyRect(int dirtyX, int dirtyY, int minX, int maxX, int minY, int maxY, const Callback<void(int, int)>& visit,
               bool refresh) {
    const auto visitColumn = [&](int x) {
        for (int y = minY; y <= maxY; ++y) visit(x, y);
    };
    if (refresh || dirtyX > 0) {
        const int limit = refresh ? minX : std::max(minX, maxX - dirtyX + 1);
        for (; maxX >= limit; --maxX) visitColumn(maxX);
    } else if (dirtyX < 0) {
        const int limit = std::min(maxX, minX - dirtyX - 1);
        for (; minX <= limit; ++minX) visitColumn(minX);
    }
    // Corner cells are not visited twice, as their columns are already gone from the range. After
    // a refresh no column is left, so nothing happens here.
    for (int x = minX; x <= maxX; ++x) {
        for (int y = maxY; y >= std::max(minY, maxY - dirtyY + 1); --y) visit(x, y);
        for (int y = minY; y <= std::min(maxY, minY - dirtyY - 1); ++y) visit(x, y);
    }
}

std::optional<TileRect> squareAround(const Ref<Tile>& center, int range) {
    if (!center) return {};
    return TileRect{center->x - range, center->y - range, 2 * range + 1, 2 * range + 1};
}

// An absent rectangle counts as an empty one, so the other's cells are all added or all removed.
// Moving a 3 by 3 square one column gives three of each.
RectChange compareRect(std::optional<TileRect> newRect, std::optional<TileRect> oldRect) {
    const TileRect now = newRect.value_or(TileRect());
    const TileRect before = oldRect.value_or(TileRect());
    return {.added = cellsOutside(now, before), .removed = cellsOutside(before, now)};
}

std::vector<MapPoint> getRelicPositions(const TileRect& event, double seed, std::size_t relicCount) {
    std::vector<MapPoint> candidates = relicCandidates(*Map::current.lock(), event);
    std::vector<MapPoint> positions;
    Random random(seed);
    // Draws without putting back, from a list sorted nearest first; erasing keeps that order. An
    // index past the end stops the drawing, so fewer places may be returned. An empty list stops
    // it too, since the index is then 0.
    while (positions.size() < relicCount) {
        const auto index = static_cast<std::ptrdiff_t>(random.nextGauss() * static_cast<double>(candidates.size()));
        if (index >= std::ssize(candidates)) break;
        positions.push_back(candidates[index]);
        candidates.erase(candidates.begin() + index);
    }
    return positions;
}

// Covers a square of 2 * radius + 1 tiles a side, which relicCandidates then passes over.
void setRelicDisable(const Map& map, const Tile& center, int radius) {
    for (int x = center.x - radius; x <= center.x + radius; ++x) {
        for (int y = center.y - radius; y <= center.y + radius; ++y) {
            if (Tile* tile = map.tileAt(x, y)) tile->relicDisabled = true;
        }
    }
}

TileList tileMapToArr(const TileSet& tiles) {
    TileList sorted = tiles.tiles();
    std::ranges::sort(sorted, {}, [](const Ref<Tile>& tile) { return tile->sortTag; });
    return sorted;
}

// Projects each walkable tile onto the axis from the centre to the player. With the centre at
// (0,0), the player at (4,0) and a tile at (2,3), the foot is (2,0), the score 2 and the offset
// scale 1 + 3 = 4. If the highest score is 4, its percent is 0.5.
std::vector<PetSpot> preparePetBattle(const TileSet& area, const Tile& center, const Tile& playerTile) {
    const engine::Vec2 middle(center.x, center.y);
    const double axis = GeomPlane::angle(middle, {playerTile.x, playerTile.y});
    std::vector<PetSpot> spots;
    double maxScore = kLeastPetScore;
    for (const Ref<Tile>& tile : tileMapToArr(area)) {
        if (!tile->getWalkable()) continue;
        const engine::Vec2 foot =
            GeomPlane::intersect(center.x, center.y, axis, tile->x, tile->y, axis + pi / 2).value_or(middle);
        const double turn = std::abs(GeomPlane::angle(middle, foot) - axis);
        // The two angles may lie on either side of the full turn, so the shorter way round is
        // compared. Feet behind the centre get a negative score.
        const bool isBeyond = std::min(turn, 2 * pi - turn) > pi / 2;
        const double score = GeomPlane::distance(middle, foot) * (isBeyond ? -1 : 1);
        spots.push_back(
            {.score = score, .tile = tile, .offsetScale = 1 + GeomPlane::distance(foot, {tile->x, tile->y})});
        maxScore = std::max(maxScore, score);
    }
    // Needs the highest score, hence the second pass. Spots behind the centre may fall below -1,
    // such as -6 / 4 = -1.5.
    for (PetSpot& spot : spots) spot.percent = spot.score / maxScore;
    return spots;
}

Ref<Tile> getPetBattle(const std::vector<PetSpot>& spots, double percent) {
    Ref<Tile> best;
    double leastMiss = INFINITY;
    for (const PetSpot& spot : spots) {
        // Distance from the axis makes a miss count for more: a spot on the axis that is 0.1 off
        // beats one 0.05 off with scale 4, which counts as 0.2. On a tie the earlier spot wins.
        const double miss = std::abs(percent - spot.percent) * spot.offsetScale;
        // Occupancy is read at the time of the call, so one list serves while pets are being
        // placed. With no empty spot the result is null.
        if (!spot.tile->isEmpty() || !(miss < leastMiss)) continue;
        best = spot.tile;
        leastMiss = miss;
    }
    return best;
}

void startDropTile(const TileList& taken) {
    dropTaken.clear();
    for (const Ref<Tile>& tile : taken) dropTaken.insert({tile->x, tile->y});
}

Ref<Tile> getDropTile(const Ref<Tile>& center) {
    // A drop must lie where the party can walk up to it: not in a bush, nor behind one.
    const TileSet reach = spreadDropReach(*center->map.lock(), center, kDropRings);
    // The insertion both tests and claims the centre; an unreachable centre is not claimed.
    if (reach.contains(center) && dropTaken.insert({center->x, center->y}).second) return center;
    for (int radius = 1; radius <= kDropRings; ++radius) {
        Ref<Tile> best;
        int bestKey = kNoLimit;
        for (const TilePos offset : dropRing(radius)) {
            const Ref<Tile> tile = center->map->getTile(center->x + offset.x, center->y + offset.y);
            // Low for places straight ahead of the centre and highest at corners: (0,-1) has key 0
            // and beats (1,-1) with key 1. Equal keys go to the earlier offset.
            const int key = std::min(std::abs(offset.x), std::abs(offset.y));
            if (!tile || !reach.contains(tile) || dropTaken.contains({tile->x, tile->y}) || key >= bestKey) continue;
            best = tile;
            bestKey = key;
        }
        if (!best) continue;
        dropTaken.insert({best->x, best->y});
        return best;
    }
    // Null when no reachable place is left in any ring.
    return {};
}

Ref<Tile> getBattleCenter(const Ref<Tile>& first, const Ref<Tile>& second) {
    const TileList line = getLos(*first->map.lock(), *first, *second);
    const auto isBlocked = [](const Ref<Tile>& tile) { return tile->getWalk() > 0 || tile->getBorderFull(); };
    // Both ends are checked as well. For an even count the middle is the tile nearer the first:
    // four tiles give index 1. The empty test comes first, which keeps `size() - 1` from wrapping.
    return line.empty() || std::ranges::any_of(line, isBlocked) ? first : line[(line.size() - 1) / 2];
}

Ref<Tile> getScreenOutTile(const Ref<Tile>& center, const Tile& near, double border) {
    const Ref<Map> map = center->map.lock();
    const engine::Rect screen(-border, -border, map->width + 2 * border, map->height + 2 * border);
    Ref<Tile> best;
    for (const Ref<Tile>& tile : spreadArea(*map, center).area) {
        if (screen.contains(map->mapToScreen(map->tileToMap(tile)))) continue;
        const double distance = distanceBetween(*tile, near);
        // A tile counts as on the side of `near` if it is no farther from it than from the centre.
        // Of equally near tiles the first one found stays.
        if (distance <= distanceBetween(*tile, *center) && (!best || distance < distanceBetween(*best, near)))
            best = tile;
    }
    return best;
}

Ref<Tile> findFrontTile(const ClipOnMap& unit) {
    static constexpr TilePos kAhead[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Rounds to the nearest quarter turn. An angle of pi / 2 gives 1, so (0,1); -pi / 2 gives -1,
    // which the remainder below turns into 3, so (0,-1).
    const int quarterTurns = static_cast<int>(std::floor((unit.angle + pi / 4) / (pi / 2)));
    const TilePos ahead = kAhead[(quarterTurns % 4 + 4) % 4];
    const Ref<Tile> tile = unit.map->getTile(unit.tile->x + ahead.x, unit.tile->y + ahead.y);
    return tile && tile->getWalk() == 0 && tile->isEmpty() ? tile : nullptr;
}

// Needs a current map. The far edges are included, so width and height 0 still check one tile.
TileSet findFreeTile(int x, int y, int width, int height) {
    TileSet tiles;
    for (const TilePos cell : cellsOutside({x, y, width + 1, height + 1}, {})) {
        const Ref<Tile> tile = Map::current->getTile(cell.x, cell.y);
        if (tile && tile->getWalkable()) tiles.insert(tile);
    }
    return tiles;
}

}
