// A unit's walks, hops and jumps.
#include "base/error.h"
#include "runtime/geom_plane.h"
#include "runtime/log.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/unit.h"

#include <cmath>

namespace {

/// A unit that is nearer than this to a point is there.
constexpr double kArrivalRange = 1;
/// From this smoothing level on, a walk may end anywhere in a tile.
constexpr int kFreeSmoothLevel = 2;
constexpr double kHopHeight = 10;
constexpr double kDefaultMinJumpFrames = 10;
// Passed to jump() as the arc height, this is a mark and not a measure: the unit sinks evenly from
// its present z to 0.
constexpr double kFall = -1;
/// An arc has its stated height over this distance, and grows slowly with it.
constexpr double kStandardJumpDistance = 300;

// The result is false in every case, so that a caller can log and give up in one return statement.
bool refuse(std::string_view reason) {
    if (Unit::debugGoFail) Log::debug("{}", reason);
    return false;
}

/// The columns or rows, out of `first` to `last`, that a block newly covers when it has moved by `delta`.
std::pair<int, int> leadingEdge(int first, int last, int delta) {
    // For a block now on columns 5 to 7, a delta of 1 gives 7 to 7 and a delta of -1 gives 5 to 5.
    // A delta of 5 is cut to the whole block, 5 to 7. A delta of 0 gives 5 to 4, an empty range
    // over which a loop does not run.
    if (delta > 0) return {std::max(first, last - delta + 1), last};
    return {first, std::min(last, first - delta - 1)};
}

}

bool Unit::go(double toX, double toY, const WalkCheck& checkUnit) {
    if (!active) return refuse("Unit:go failure self.active");
    if (jumpData) return refuse("Unit:go failure self.jumpData");
    const Ref<Tile> target = map->mapToTile(toX, toY);
    if (!target) return false;

    // Set before the search because the last leg aims at this point and not at the centre of the
    // last tile.
    desPoint = fixPt(toX, toY);
    if (tile == target && GeomPlane::distance(position(), *desPoint) < kArrivalRange) {
        // A unit that is already there gets false as well, so false from go() does not always mean
        // that the way is barred.
        stop(StopCode::kSamePlace);
        return refuse("Unit:go failure the same position");
    }
    // Without a check from the caller, the unit itself is the one to check for. movePath() is
    // still given the caller's own value, since getNextWalkable() fills in the same default.
    const WalkCheck checker = checkUnit.unit || checkUnit.test ? checkUnit : WalkCheck(this);
    Path found = map->findPath(tile, target, {.walkLevel = walkLevel, .size = size, .occupiedCheckUnit = checker});
    return movePath(std::move(found), false, checkUnit);
}

// Moves a wished point to one where the unit may end. Below smoothing level 2 that is the tile's
// centre. From there on, each axis keeps its offset unless the point leans towards a neighbour
// that cannot be walked.
MapPoint Unit::fixPt(double atX, double atY) {
    MapPoint point{atX, atY};
    const Ref<Tile> target = map->mapToTile(point);
    if (!target) return point;
    const MapPoint center = map->tileToMap(target);
    if (map->config.pathfinding.smoothLevel < kFreeSmoothLevel) return center;

    // The unit's own blocking is off while the neighbours are tested, so that it does not find
    // itself in the way.
    const MapSwitch outOfOwnWay(isBlock, false);
    const auto neighbour = [&](int dx, int dy) { return map->tileAt(target->x + dx, target->y + dy); };
    const auto barsTheWay = [this](const Tile* beside, bool leansToIt) {
        // A missing neighbour bars the axis whichever way the point leans, so in the outermost
        // column x goes to the centre. An existing one matters only if the point leans to it: 3
        // left of the centre, on side -1, gives -3 * -1 = 3, which is above 0.
        return !beside || (leansToIt && !beside->getWalkable(walkLevel));
    };
    for (const int side : {-1, 1}) {
        if (barsTheWay(neighbour(side, 0), (point.x - center.x) * side > 0)) point.x = center.x;
        if (barsTheWay(neighbour(0, side), (point.y - center.y) * side > 0)) point.y = center.y;
    }
    // Only a point that is off centre on both axes comes near the diagonal neighbour, so only then
    // is that one tested.
    if (point.x == center.x || point.y == center.y) return point;
    const Tile* corner = neighbour(point.x < center.x ? -1 : 1, point.y < center.y ? -1 : 1);
    return corner && !corner->getWalkable(walkLevel) ? center : point;
}

bool Unit::goPath(Path tiles, bool isAlwaysWalkable) {
    if (jumpData) return false;
    if (tiles.empty()) {
        if (isPlayer) Log::debug("goPath failed: no path to the tile");
        return false;
    }
    // Replaces any point left from an earlier go(), so this walk ends at the centre of its last
    // tile.
    desPoint = map->tileToMap(tiles.back());
    const bool started = movePath(std::move(tiles), isAlwaysWalkable);
    if (!started && isPlayer) Log::debug("goPath failed result: {}", started);
    return started;
}

bool Unit::goToUnitByMHD(const ClipOnMap& other, int range) {
    const Ref<Tile> goal = other.tile;
    // Columns and rows are added: a range of 2 accepts a tile 1 across and 1 down, but not one 2
    // across and 1 down. The other unit must be on a tile.
    const auto isNear = [&](const Tile& at) { return std::abs(at.x - goal->x) + std::abs(at.y - goal->y) <= range; };
    return goPath(map->findPath(
        tile, goal, {.walkLevel = walkLevel, .size = size, .endTileMap = isNear, .occupiedCheckUnit = this}));
}

bool Unit::movePath(Path tiles, bool isAlwaysWalkable, const WalkCheck& checkUnit) {
    if (speed <= 0) return refuse(fmt::format("Unit:movePath failure self.speed<=0 {}", speed));
    // The callback belongs to the walk being replaced. Whoever wants one for the new walk sets it
    // after this returns, as reMovePath() does. A refusal for lack of speed comes earlier and
    // leaves the old path and callback as they were.
    pathFinishedCallback = nullptr;
    path = std::move(tiles);
    alwaysWalkable = isAlwaysWalkable;
    if (path.empty()) return refuse("Unit:movePath failure #path<=0 0");
    // Both arguments reach the first leg only: moveLoop() and landHop() start later legs with the
    // defaults of startNextLeg(). The result is true even if this first leg turns out to be
    // blocked.
    startNextLeg(isAlwaysWalkable, checkUnit);
    return true;
}

void Unit::startNextLeg(bool isAlwaysWalkable, const WalkCheck& checkUnit) {
    // The front entry is the tile the unit starts from or has just reached. From A, B, C the first
    // call leaves B, C and aims at B; the next leaves C and aims at desPoint. A path of one tile
    // becomes empty and leads straight to desPoint.
    if (!path.empty()) path.erase(path.begin());
    if (path.empty() && !desPoint) {
        moving = false;
        return;
    }
    // An empty path gets here only with desPoint set, so front() is not called on an empty path.
    const MapPoint target = path.size() <= 1 && desPoint ? *desPoint : map->tileToMap(path.front());
    moveSection(target.x, target.y, isAlwaysWalkable, checkUnit);
}

void Unit::reMovePath() {
    if (!moving) return;
    stopMove();
    if (speed <= 0 || path.empty()) return;
    // Kept aside because movePath() clears the callback. The path itself survives stopMove().
    const Done callback = pathFinishedCallback;
    if (movePath(path, alwaysWalkable)) pathFinishedCallback = callback;
}

void Unit::moveSection(double toX, double toY, bool isAlwaysWalkable, const WalkCheck& checkUnit) {
    if (speed <= 0) return;
    // The tiles held for the previous leg are given up before the next ones are tested and
    // reserved.
    clearPreOccupiedTiles();
    const MapPoint target{toX, toY};
    const MoveSection section{.preTile = map->mapToTile(position()), .nextTile = map->mapToTile(target)};
    NextMove next = getNextCanMove(section.nextTile, section.preTile, isAlwaysWalkable, checkUnit);
    if (!next.canMove) {
        // When the way is blocked the callback runs before stop(); on arrival, in moveLoop(), it
        // runs after.
        onPathFinished();
        stop(StopCode::kBlocked);
        return;
    }

    moveAngle = GeomPlane::angle(position(), target);
    // A target at the unit's own position gives no direction, so the unit keeps facing as it did.
    if (target != position()) angle = moveAngle;
    const double distance = GeomPlane::distance(position(), target);
    if (moveType != kHop) {
        startGlide(distance);
    } else if (jumpData) {
        moving = false;
        return;
    } else {
        startHop(target, distance);
    }
    // Reserved only after the move has begun, because a hop goes through jump(), whose stopMove()
    // releases the reserved tiles.
    reserve(size == 1 ? TileList{section.nextTile} : std::move(next.strip));
    dispatchEvent({std::string(kMoveSection.name.text()), Payload(section)});
}

void Unit::startGlide(double distance) {
    const MapPoint from = mover.take(UnitMover::Walk::Path, [this] {
        stopSection();
        stopMove();
    });
    // Steps count time, not distance: 10 points at a speed of 4 make a maxStep of 2.5. The time
    // left over from the previous leg is the start of this one, so a unit does not lose part of a
    // tick at each tile.
    moveData = MoveData{.step = moveData ? moveData->stepLeft : 0, .maxStep = distance / speed, .startPoint = from};
    setAction("walk");
    MapFrameManager::startLoop(this, &Unit::moveLoop);
    moving = true;
}

/// The rest after a hop that makes a hopper as fast as a glider of its speed.
double Unit::hopPause() const {
    // With 60 points to a tile and a speed of 2, a glider needs 30 frames; a walk animation of 20
    // leaves a rest of 10. An animation longer than the glide gives no rest.
    return std::max(0.0, std::floor(map->ptPerTile / speed - getActionTotalFrameTime("walk")));
}

void Unit::startHop(MapPoint target, double distance) {
    const double frames = getActionTotalFrameTime("walk");
    const double pause = hopPause();
    jumpWalkLockTime = MapFrameManager::getFrame() + frames + pause;
    // A hop over no distance would have a pace of 0, which jump() refuses with an error, so it
    // counts as landed at once.
    if (distance == 0) {
        stopJump();
        landHop(pause);
        return;
    }
    // The pace spreads the distance over the animation: 60 points in 20 frames make 3 per frame.
    // The lower bound of 1 avoids a division by zero.
    jump(target, distance / std::max(1.0, frames), kHopHeight, [this, pause] { landHop(pause); });
    playOnce("walk");
}

void Unit::landHop(double pause) {
    if (path.size() <= 1) {
        stop(StopCode::kArrived);
        onPathFinished();
    } else if (pause == 0) {
        startNextLeg();
    } else {
        cancelNextHop();
        // stopJump() has cleared this, but a unit resting between two hops is still on its way.
        moving = true;
        jumpWalkTimeoutID_ = MapFrameManager::setTimeout([this] { startNextLeg(); }, pause, this);
    }
}

void Unit::cancelNextHop() {
    // The id is emptied as the timer is cleared, so a second call does nothing.
    if (jumpWalkTimeoutID_) MapFrameManager::clearTimeout(std::exchange(jumpWalkTimeoutID_, {}));
}

void Unit::reserve(TileList tiles) {
    // A block can reach over the map's edge, where there is no tile. Without nulls,
    // clearPreOccupiedTiles() can go through the list untested.
    std::erase(tiles, nullptr);
    for (const auto& reserved : tiles) reserved->setOccupied(*this);
    preOccupiedTiles = std::move(tiles);
}

void Unit::clearPreOccupiedTiles() {
    for (const auto& reserved : preOccupiedTiles) reserved->clearOccupied(this);
    preOccupiedTiles.clear();
}

bool Unit::getNextWalkable(const Tile& next, const WalkCheck& checkUnit) {
    return next.getWalkable(walkLevel, checkUnit.unit || checkUnit.test ? checkUnit : WalkCheck(this));
}

Unit::NextMove Unit::getNextCanMove(const Ref<Tile>& nextTile, const Ref<Tile>& preTile, bool isAlwaysWalkable,
                                    const WalkCheck& checkUnit) {
    const auto admits = [&](const Ref<Tile>& next) {
        // With isAlwaysWalkable even a missing tile is admitted.
        return isAlwaysWalkable || (next && getNextWalkable(*next, checkUnit));
    };
    if (size == 1 || !nextTile || !preTile) return {admits(nextTile)};

    NextMove move;
    const auto admitsAll = [&](std::pair<int, int> columns, std::pair<int, int> rows) {
        for (int column = columns.first; column <= columns.second; ++column) {
            for (int row = rows.first; row <= rows.second; ++row) {
                const Ref<Tile> covered = map->getTile(column, row);
                // Collected for moveSection() to reserve. After a refusal the strip is incomplete,
                // but then nothing is reserved from it.
                if (covered) move.strip.push_back(covered);
                if (!admits(covered)) return false;
            }
        }
        return true;
    };
    const int dx = nextTile->x - preTile->x;
    const std::pair columns{nextTile->x, nextTile->x + size - 1};
    const std::pair rows{nextTile->y, nextTile->y + size - 1};
    const auto newColumns = leadingEdge(columns.first, columns.second, dx);
    // The columns that are not new need only their new rows tested. For size 2 going from (3, 3)
    // to (4, 4), the new column 5 gives (5, 4) and (5, 5), and the kept column 4 gives (4, 5); (4,
    // 4) was covered before. Without a sideways move the new columns are empty and all columns are
    // kept.
    const auto keptColumns =
        dx > 0 ? std::pair{columns.first, newColumns.first - 1} : std::pair{newColumns.second + 1, columns.second};
    const auto newRows = leadingEdge(rows.first, rows.second, nextTile->y - preTile->y);
    move.canMove = admitsAll(newColumns, rows) && admitsAll(keptColumns, newRows);
    return move;
}

bool Unit::moveLoopCheck(const Ref<Tile>&, const Ref<Tile>&) {
    return true;
}

void Unit::moveLoop(const Tick& tick) {
    if (paused || speed <= 0 || !moveData) return;
    const MoveData leg = *moveData;
    const double step = std::min(leg.step + tick.passed, leg.maxStep);
    // Worked out from the leg's start each time, so rounding does not add up over the ticks and
    // the last step ends at the leg's full length.
    const MapPoint candidate = leg.startPoint + MapPoint{std::cos(moveAngle), std::sin(moveAngle)} * speed * step;
    if (tile && !moveLoopCheck(map->mapToTile(candidate), tile)) return reMovePath();
    if (!mover.place(UnitMover::Walk::Path, candidate)) return stopMove();
    draw();
    retile();
    // Whoever heard of the new tile may have stopped it, or sent it elsewhere.
    if (moveData != leg) return;

    if (step < leg.maxStep) {
        moveData->step = step;
        return;
    }
    // With a maxStep of 2.5, a step of 2 and a tick of 1, 0.5 is left over. It must be stored
    // before startNextLeg(), since startGlide() reads it from here.
    moveData->stepLeft = leg.step + tick.passed - leg.maxStep;
    if (path.size() > 1) return startNextLeg();
    // Stopped first, so that a walk begun by the callback is not ended again.
    stop(StopCode::kArrived);
    onPathFinished();
}

void Unit::moveToTileCenter() {
    if (speed <= 0) return;
    clearPreOccupiedTiles();
    if (checkTileCenter()) return stop(StopCode::kOnTileCenter);

    const MapPoint center = map->toTileCenter(position());
    angle = moveAngle = GeomPlane::angle(position(), center);
    // With no path left, moveLoop() takes the end of this glide as the arrival. The unit glides
    // here even if its moveType is kHop.
    path.clear();
    desPoint = center;
    startGlide(GeomPlane::distance(position(), center));
}

bool Unit::checkTileCenter() const {
    return GeomPlane::distance(position(), map->toTileCenter(position())) < kArrivalRange;
}

void Unit::stop(int) {
    // Comes before the test so that a waiting hop is cancelled whatever `moving` says. The stop
    // code is not read here.
    cancelNextHop();
    if (!moving) return;
    setAction("idle");
    stopMove();
}

// Ends the walk but keeps the path, which reMovePath() relies on. A jump under way keeps its
// jumpData and its loop.
void Unit::stopMove() {
    cancelNextHop();
    MapFrameManager::stopLoop(this, &Unit::moveLoop);
    mover.release(UnitMover::Walk::Path);
    moveData.reset();
    moving = false;
    clearPreOccupiedTiles();
}

void Unit::stopSection() {
    path.clear();
}

void Unit::onPathFinished() {
    pathFinishedCallback();
    pathFinishedCallback = nullptr;
}

double Unit::getGoTime(const Path& tiles) const {
    if (tiles.empty() || speed <= 0) return 0;
    // A distance of 100 at a speed of 3 takes 34 frames. A hopper is counted by tiles instead: 4
    // tiles at 20 frames and a rest of 10 take 120.
    if (moveType != kHop) return std::ceil(getPathDistance(tiles) / speed);
    return (getActionTotalFrameTime("walk") + hopPause()) * static_cast<double>(tiles.size());
}

double Unit::getPathDistance(const Path& tiles) const {
    double distance = 0;
    MapPoint from = position();
    for (const auto& waypoint : tiles) {
        const MapPoint to = map->tileToMap(waypoint);
        // The first stretch runs from where the unit is now; each later one starts at the waypoint
        // before it.
        distance += GeomPlane::distance(std::exchange(from, to), to);
    }
    return distance;
}

double Unit::jump(MapPoint dest, double pace, double arcHeight, Done callback, std::optional<double> minTime,
                  OnJumpFrame onUpdate) {
    if (pace <= 0) fail("{} cannot jump at a speed of {}", tag, pace);
    stopMove();
    double distance = GeomPlane::distance(position(), dest);
    if (distance > kArrivalRange) angle = GeomPlane::angle(position(), dest);

    double frames = std::floor(distance / pace);
    if (const double least = minTime.value_or(kDefaultMinJumpFrames); frames < least) {
        // A short jump is drawn only halfway to the minimum: 12 points at a pace of 3 take 4
        // frames, and with a minimum of 10 that becomes 7. The distance of 21 that follows serves
        // the arc's height alone; the unit still lands at dest.
        frames += (least - frames) / 2;
        distance = frames * pace;
    }
    jumpData = JumpData{.from = position(),
                        .to = dest,
                        .height = arcHeight,
                        .countTotal = frames,
                        .count = frames,
                        .callback = std::move(callback),
                        .onUpdate = std::move(onUpdate)};
    if (arcHeight > 0) {
        jumpData->zSpeed = arcHeight * std::pow(distance / kStandardJumpDistance, 0.2) / 5;
        // The upward speed reaches 0 at half time. A height of 10 over the standard distance in 20
        // frames gives a speed of 2 and a gravity of 0.2, so the top comes after 10 frames at
        // about 10.
        jumpData->gravity = jumpData->zSpeed / (frames / 2);
    } else if (arcHeight == kFall) {
        jumpData->initZ = z;
    }
    moving = true;
    MapFrameManager::startLoop(this, &Unit::jumpLoop);

    TileList landing;
    if (const Ref<Tile> corner = map->mapToTile(dest)) {
        // The tile at dest is the block's lowest column and row. For size 2 the offsets are (0,
        // 0), (0, 1), (1, 0) and (1, 1).
        for (int i = 0; i < size * size; ++i)
            landing.push_back(map->getTile(corner->x + i / size, corner->y + i % size));
    }
    reserve(std::move(landing));
    return frames;
}

void Unit::jumpLoop(const Tick& tick) {
    if (paused || !jumpData) return;
    jumpData->count -= tick.passed;
    if (jumpData->height > 0) {
        z += jumpData->zSpeed * tick.passed;
        jumpData->zSpeed -= jumpData->gravity * tick.sharp;
    } else if (jumpData->initZ) {
        z = *jumpData->initZ * jumpData->count / jumpData->countTotal;
    }

    // A copy, because stopJump() discards jumpData and the callbacks below are still needed after
    // that.
    const JumpData flight = *jumpData;
    const bool lands = flight.count <= 0;
    MapPoint at = flight.to;
    if (lands) {
        // The arc is summed tick by tick and need not end at exactly 0.
        z = 0;
        clearPreOccupiedTiles();
        // Ended before the callbacks run, so that one of them can begin the next hop;
        // moveSection() starts none while jumpData is set.
        stopJump();
    } else {
        at = flight.from + (flight.to - flight.from) * (flight.countTotal - flight.count) / flight.countTotal;
    }
    x = at.x;
    y = at.y;
    draw();
    if (!jumpNoRetile) retile();
    setAvatarZ();

    flight.onUpdate(flight.count, flight.countTotal);
    if (!lands) return;
    flight.callback();
    flight.customCallback();
}

// Runs no callback and leaves z and the reserved tiles alone; jumpLoop() sees to those itself on
// landing.
void Unit::stopJump() {
    cancelNextHop();
    MapFrameManager::stopLoop(this, &Unit::jumpLoop);
    jumpData.reset();
    moving = false;
}

bool Unit::setJumpCallback(Done callback) {
    // Kept beside the callback given to jump() and run after it. Without a jump under way it is
    // dropped.
    if (jumpData) jumpData->customCallback = std::move(callback);
    return isJumping();
}
