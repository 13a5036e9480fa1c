/*
 * Finds ways over the map's tiles: findPath runs an A* search to a goal, and digPath wanders tile
 * by tile by choice or by lot. The search's costs, parents and open and closed marks lie on the
 * tiles themselves, so both calls go through begin, which makes earlier marks stale, and two
 * searches on one map must not overlap. Walking rules come from `mover_`, which points into the
 * caller's options and holds only while that call runs. Both results pass through smooth.
 */
#include "world/map/astar.h"

#include "runtime/random.h"
#include "world/map/map.h"
#include "world/map/tile_line.h"

#include <algorithm>

namespace {

// The last search number before begin starts again from 0.
constexpr int kLastGeneration = 65535;

/// A step to a neighbour, with the sides of the current tile that it crosses.
struct Step {
    int dx;
    int dy;
    // A straight step crosses one side, given twice; a diagonal one passes two.
    int firstSide;
    int secondSide;
};

constexpr int kLeft = Tile::kTowardSmallerX;
constexpr int kRight = Tile::kTowardLargerX;
constexpr int kUp = Tile::kTowardSmallerY;
constexpr int kDown = Tile::kTowardLargerY;

constexpr Step kStraightSteps[] = {
    {-1, 0, kLeft, kLeft}, {1, 0, kRight, kRight}, {0, 1, kDown, kDown}, {0, -1, kUp, kUp}};
constexpr Step kDiagonalSteps[] = {
    {-1, -1, kUp, kLeft}, {-1, 1, kDown, kLeft}, {1, -1, kUp, kRight}, {1, 1, kDown, kRight}};

// Relies on the side constants being numbered so that facing sides differ by two: 3 gives (3 + 2)
// % 4 = 1.
int opposite(int side) {
    return (side + 2) % 4;
}

// Equal costs are settled by `sortTag`, so that ties fall the same way each time.
bool comesBefore(const Tile* a, const Tile* b) {
    const double costA = a->getF();
    const double costB = b->getF();
    return costA < costB || (costA == costB && a->sortTag < b->sortTag);
}

bool liesIn(const DigOptions& options, const Tile& tile) {
    // A null set contains no tile. In a rectangle the whole mover must fit: with x 10, width 5 and
    // size 2, the last allowed x is 13, covering 13 and 14.
    if (const auto* tiles = std::get_if<const TileSet*>(&options.area)) return *tiles && (*tiles)->contains(tile);
    const auto& area = std::get<TileRect>(options.area);
    return tile.x >= area.x && tile.y >= area.y && tile.x <= area.x + area.w - options.size &&
           tile.y <= area.y + area.h - options.size;
}

Path pathTo(Tile& goal) {
    // The start is its own parent, which ends both walks. The length is counted first so that the
    // path can be filled from the back; it includes both ends.
    size_t length = 1;
    for (const Tile* tile = &goal; tile->getParent() != tile; tile = tile->getParent()) ++length;
    Path path(length);
    for (Tile* tile = &goal; length > 0; tile = tile->getParent()) path[--length] = refOf(tile);
    return path;
}

}

void Astar::begin(const Mover& mover) {
    mover_ = mover;
    // A new number makes the marks of earlier searches stale without touching any tile. When the
    // numbers run out, the tiles are really reset, or old marks could pass for those of a new
    // search with the same number.
    if (++AstarTile::resetIndex <= kLastGeneration) return;
    AstarTile::resetIndex = 0;
    map_.forEachTile([](Tile& tile) { tile.reset(); });
}

bool Astar::isWalkable(const Tile& tile, int walkLevel) const {
    if (limitedTileMap_ && !limitedTileMap_->contains(tile)) return false;
    if (Map::walkOnVislble) {
        // The longer of the two axis distances counts, so the limit is a square around the start.
        const int distance = std::max(std::abs(tile.x - mover_.startTile->x), std::abs(tile.y - mover_.startTile->y));
        if (distance > map_.areaWidth) return false;
    }
    if (mover_.size <= 1) return tile.getWalkable(walkLevel, *mover_.occupiedCheckUnit);
    // The tile is the mover's corner with the smallest x and y: size 2 at (4, 7) covers x 4 to 5
    // and y 7 to 8.
    for (int x = tile.x; x < tile.x + mover_.size; ++x) {
        for (int y = tile.y; y < tile.y + mover_.size; ++y) {
            const Tile* covered = map_.tileAt(x, y);
            if (covered && !covered->getWalkable(walkLevel, *mover_.occupiedCheckUnit)) return false;
        }
    }
    return true;
}

bool Astar::isWalkableAt(int x, int y) const {
    const Tile* tile = map_.tileAt(x, y);
    return tile && isWalkable(*tile, mover_.walkLevel);
}

// The result is a shared buffer that the next call overwrites. Straight steps come before diagonal
// ones, and this order must stay: it decides which tile a draw in digPath picks.
const std::vector<Tile*>& Astar::getNeibours(const Tile& tile) {
    const auto candidate = [&](const Step& step) {
        Tile* next = map_.tileAt(tile.x + step.dx, tile.y + step.dy);
        return next && !next->getClosed() && isWalkable(*next, mover_.walkLevel) ? next : nullptr;
    };
    // From (3, 3) to (4, 4), both (3, 4) and (4, 3) must be walkable, and no border may lie on the
    // sides of either tile that meet at the corner.
    const auto roundsCorner = [&](const Step& step, const Tile& next) {
        return isWalkableAt(tile.x, next.y) && isWalkableAt(next.x, tile.y) && !tile.getBorder(step.firstSide) &&
               !tile.getBorder(step.secondSide) && !next.getBorder(opposite(step.firstSide)) &&
               !next.getBorder(opposite(step.secondSide));
    };

    neighbours_.clear();
    for (const Step& step : kStraightSteps) {
        Tile* next = candidate(step);
        if (!next || tile.getBorder(step.firstSide)) continue;
        // The step's cost is written on the neighbour, where expand reads it, so it must be set
        // before the tile is handed out.
        next->costDown();
        neighbours_.push_back(next);
    }
    if (mover_.clippingMode != CornerCutting::AroundCorners && mover_.clippingMode != CornerCutting::Any)
        return neighbours_;
    for (const Step& step : kDiagonalSteps) {
        Tile* next = candidate(step);
        if (!next || (mover_.clippingMode == CornerCutting::AroundCorners && !roundsCorner(step, *next))) continue;
        next->costUp();
        neighbours_.push_back(next);
    }
    return neighbours_;
}

// The heap is not put right when a queued tile's cost drops, so its exact moves decide which path is found: no standard
// container may take its place.

void Astar::push(Tile& tile) {
    heap_.push_back(&tile);
    for (size_t at = heap_.size() - 1; at > 0;) {
        const size_t parent = (at - 1) / 2;
        if (comesBefore(heap_[parent], heap_[at])) break;
        std::swap(heap_[parent], heap_[at]);
        at = parent;
    }
}

// The heap must not be empty. The last tile moves to the top and sinks below each child that comes
// before it.
Tile& Astar::takeFirst() {
    Tile& first = *heap_.front();
    heap_.front() = heap_.back();
    heap_.pop_back();
    for (size_t at = 0; 2 * at + 1 < heap_.size();) {
        const size_t left = 2 * at + 1;
        const size_t child = left + 1 == heap_.size() || comesBefore(heap_[left], heap_[left + 1]) ? left : left + 1;
        if (comesBefore(heap_[at], heap_[child])) break;
        std::swap(heap_[at], heap_[child]);
        at = child;
    }
    return first;
}

void Astar::expand(Tile& tile, const Tile& endTile) {
    // Closed before its neighbours are looked at; a closed tile is never offered again.
    tile.setClosed();
    for (Tile* next : getNeibours(tile)) {
        if (!next->getOpen()) {
            next->setOpen();
            // The costs must be set before push, which compares them.
            next->setH(endTile.x, endTile.y);
            next->setG(tile.getG());
            next->setParent(&tile);
            push(*next);
        } else if (next->getH() + tile.getG() + next->getCost() < next->getF()) {
            // A cheaper way changes the cost and parent in place; the tile keeps its position in
            // the heap.
            next->setG(tile.getG());
            next->setParent(&tile);
        }
    }
}

Path Astar::findPath(Tile& startTile, const Tile& endTile, const PathOptions& options, int smoothLevel) {
    begin({&startTile, options.walkLevel, options.size, options.clippingMode, &options.occupiedCheckUnit});
    heap_.clear();
    startTile.setOpen();
    startTile.setG(0);
    startTile.setH(endTile.x, endTile.y);
    startTile.setParent(&startTile);
    push(startTile);

    while (!heap_.empty()) {
        Tile& tile = takeFirst();
        // With `endTileMap` any tile it accepts is a goal, and `endTile` only guides the estimate.
        // The test is made when a tile leaves the heap, the start included.
        if (options.endTileMap ? options.endTileMap(tile) : &tile == &endTile) return smooth(pathTo(tile), smoothLevel);
        expand(tile, endTile);
    }
    return {};
}

Path Astar::digPath(Tile& startTile, const DigOptions& options, int smoothLevel) {
    begin({&startTile, options.walkLevel, options.size, options.clippingMode, &options.occupiedCheckUnit});
    Path path;
    TileList candidates;
    // The last step's choice is made, with its draw, and thrown away: seeded battles count on that draw.
    for (Ref<Tile> tile = refOf(&startTile); tile && std::ssize(path) < options.maxStep;) {
        path.push_back(tile);
        // Closing each tile as it is taken keeps the path from crossing itself.
        tile->setClosed();
        candidates.clear();
        for (Tile* next : getNeibours(*tile)) {
            if (liesIn(options, *next)) candidates.push_back(refOf(next));
        }
        if (candidates.empty()) break;

        const int count = static_cast<int>(candidates.size());
        if (options.bestFunc) {
            tile = options.bestFunc(candidates);
        } else {
            // Draws run from 1 to the count: with 3 candidates, 1 to 3 become indexes 0 to 2. A
            // single candidate still costs a draw.
            tile = candidates[(options.random ? options.random->getInt(1, count) : Unseeded::nextInt(1, count)) - 1];
        }
    }
    return smooth(std::move(path), smoothLevel);
}

// Level 1 keeps the tiles where the direction changes: (0,0), (1,0), (2,0), (2,1) becomes (0,0),
// (2,0), (2,1). Level 2 keeps a tile only when the line from the last kept one to the tile after
// it is blocked. Other levels change nothing.
Path Astar::smooth(Path path, int level) const {
    if (path.empty() || (level != 1 && level != 2)) return path;
    const auto stepInto = [&](size_t i) { return TilePos{path[i]->x - path[i - 1]->x, path[i]->y - path[i - 1]->y}; };
    Path kept{path.front()};
    for (size_t i = 2; i < path.size(); ++i) {
        if (level == 1 ? stepInto(i) != stepInto(i - 1) : !getPoint(*kept.back(), *path[i], 0)) {
            kept.push_back(path[i - 1]);
        }
    }
    kept.push_back(path.back());
    return kept;
}

bool Astar::getPointBlock(int x, int y, int walkLevel) const {
    const Tile* tile = map_.tileAt(x, y);
    return !tile || !isWalkable(*tile, walkLevel) || tile->getBorderFull();
}

// True when the line is clear. The first tile is always tested; the last is left out on a straight
// line but tested on a slanting one.
bool Astar::getPoint(const Tile& la, const Tile& lb, int walkLevel) const {
    const bool isStraight = la.x == lb.x || la.y == lb.y;
    bool blocked = getPointBlock(la.x, la.y, walkLevel);
    const auto test = [&](TilePos at) {
        if (isStraight && at == TilePos{lb.x, lb.y}) return;
        blocked = blocked || getPointBlock(at.x, at.y, walkLevel);
    };
    walkTileLine({la.x, la.y}, {lb.x, lb.y}, test, test);
    return !blocked;
}
