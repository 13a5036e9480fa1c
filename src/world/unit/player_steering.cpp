// Steering the player by the stick or the keys, and the lock that others put on it.
#include "base/error.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/math_util.h"
#include "runtime/notify.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <cmath>

namespace {

using Chain = std::array<int, 2>;

struct Direction {
    TilePos step;
    /// The two ways round whatever blocks it.
    std::array<Chain, 2> detours;
};

// Entry n - 1 holds code n, from 1 to 8, so the order of the rows matters. Code 8 steps {1, 0};
// its detours go {0, -1} or {0, 1} first and then {1, 0}. A diagonal detours by two steps along
// one of its own axes.
constexpr std::array<Direction, 8> kDirections{{
    {{1, 1}, {{{2, 2}, {8, 8}}}},
    {{0, 1}, {{{8, 2}, {4, 2}}}},
    {{-1, 1}, {{{4, 4}, {2, 2}}}},
    {{-1, 0}, {{{6, 4}, {2, 4}}}},
    {{-1, -1}, {{{6, 6}, {4, 4}}}},
    {{0, -1}, {{{4, 6}, {8, 6}}}},
    {{1, -1}, {{{6, 6}, {8, 8}}}},
    {{1, 0}, {{{6, 8}, {2, 8}}}},
}};

const Direction& directionOf(int code) {
    return checkedAt(kDirections, code - 1);
}

Ref<Tile> neighbourOf(const Tile& tile, TilePos step) {
    return tile.map->getTile(tile.x + step.x, tile.y + step.y);
}

int sideAlongX(int dx) {
    return dx < 0 ? Tile::kTowardSmallerX : Tile::kTowardLargerX;
}

int sideAlongY(int dy) {
    return dy < 0 ? Tile::kTowardSmallerY : Tile::kTowardLargerY;
}

/// The side step that is nearest to the way from one event to the other.
TilePos exitStep(const MapEvent& from, const MapEvent& to) {
    constexpr std::array<TilePos, 4> kQuadrants{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    // Adding 45 centres each quarter turn on its side step: 80 degrees becomes 125, index 1, {0,
    // 1}, and -80 becomes -35, wraps to 325, index 3, {0, -1}.
    const double degrees = engine::toDegrees(GeomPlane::angle(from.x, from.y, to.x, to.y));
    return kQuadrants[static_cast<std::size_t>(MathUtil::floorMod(degrees + 45, 360) / 90) % kQuadrants.size()];
}

bool holdsUsableCharacter(const Tile& tile) {
    return std::ranges::any_of(tile.getUnitArr(), [](const Ref<Unit>& unit) {
        const auto npc = unit.as<Npc>();
        return npc && npc->isInteractive();
    });
}

}

// A null `from` means the player's own tile. On refusal the blocking tile comes back too, and it
// is null where the map has no tile there.
Player::StepCheck Player::checkCanMoveDirection(int direction, Ref<Tile> from) const {
    if (!from) from = tile;
    const auto [dx, dy] = directionOf(direction).step;
    const auto isOpen = [this](const Ref<Tile>& next) { return next && next->getWalkable(walkLevel, this); };

    // A diagonal needs both side neighbours open as well as the corner, so the player can't cut
    // past a blocked tile. The x side is tested first and is then the one reported.
    if (const auto next = neighbourOf(*from, {dx, 0}); dx != 0 && (!isOpen(next) || from->getBorder(sideAlongX(dx)))) {
        return {false, next};
    }
    if (const auto next = neighbourOf(*from, {0, dy}); dy != 0 && (!isOpen(next) || from->getBorder(sideAlongY(dy)))) {
        return {false, next};
    }
    if (dx == 0 || dy == 0) return {};
    const auto corner = neighbourOf(*from, {dx, dy});
    // The borders of `from` were tested on the way out; here it is the corner's own borders facing
    // back, hence the negated steps. For {1, 1} those are its smaller-x and smaller-y sides.
    if (!isOpen(corner) || corner->getBorder(sideAlongX(-dx)) || corner->getBorder(sideAlongY(-dy))) {
        return {false, corner};
    }
    return {};
}

// Lets a blocked step count as passable if the tile has a teleport leading that way. A "teleport"
// link is preferred to a "go_next" one. Since exitStep gives side steps only, a diagonal never
// matches.
bool Player::checkCanTeleportDirection(int direction, const Ref<Tile>& from) const {
    const MapEventRef teleport = MapEventManager::getEventByTile(from->x, from->y, "teleport");
    if (!teleport) return false;
    MapEventRef beyond = MapEventManager::findLinkOne(teleport, "teleport");
    if (!beyond) beyond = MapEventManager::findLinkOne(teleport, "go_next");
    return beyond && exitStep(*teleport, *beyond) == directionOf(direction).step;
}

// Follows the chain tile by tile, testing each step from where the one before ended. A step
// allowed by a teleport still needs a tile on its far side, or the chain fails.
bool Player::checkChainWalkable(Ref<Tile> from, std::span<const int> chain) const {
    for (const int direction : chain) {
        if (!checkCanMoveDirection(direction, from).canMove && !checkCanTeleportDirection(direction, from))
            return false;
        from = neighbourOf(*from, directionOf(direction).step);
        if (!from) return false;
    }
    return true;
}

// Gives the first step of the open detour only when exactly one is open. For code 8, with {6, 8}
// open and {2, 8} blocked, that is 6; with both open or both blocked there is no answer, so
// neither side is favoured.
std::optional<int> Player::compareSlipWalk(std::span<const int> first, std::span<const int> second) const {
    const bool isFirstOpen = checkChainWalkable(tile, first);
    if (isFirstOpen == checkChainWalkable(tile, second)) return {};
    return (isFirstOpen ? first : second).front();
}

Ref<Tile> Player::checkSlipWalkPoint(int direction) const {
    const auto& [first, second] = directionOf(direction).detours;
    const std::optional<int> sidestep = compareSlipWalk(first, second);
    return sidestep ? neighbourOf(*tile, directionOf(*sidestep).step) : nullptr;
}

// Picks the next tile's point: straight on if possible, otherwise one sidestep. Only the
// sidestep's tile is returned, and directionLoop asks again from there with the held direction.
std::optional<MapPoint> Player::getDirectionPoint(int direction) const {
    if (!tile) return {};
    const auto [canMove, blocking] = checkCanMoveDirection(direction);
    if (canMove) return map->tileToMap(neighbourOf(*tile, directionOf(direction).step));
    // No slipping aside from a tile with a "stand" trigger or when an interactive character blocks
    // the way: the player stays put.
    if (MapEventManager::checkTileHasTrigger(*tile, "stand") || (blocking && holdsUsableCharacter(*blocking)))
        return {};
    if (const Ref<Tile> aside = checkSlipWalkPoint(direction)) return map->tileToMap(aside);
    return {};
}

void Player::goDirection(int direction) {
    // Recorded even while locked, so that recoverGoDirection can carry out the order later.
    directionOrdered = direction;
    if (isGoDirectionLocked()) return;
    inDirectionMove = true;

    std::optional<MapPoint> target;
    const auto aim = [&] { return (target = getDirectionPoint(direction)).has_value(); };
    // A failed aim gets a second try inside throughFollowers, outside battle and only with units
    // in the train. `aim` writes `target`, so the try that succeeds leaves its point there.
    if (!aim() && (map->isBattle() || train_.units.empty() || !throughFollowers(aim))) return;
    // Must come before the loop starts, because directionLoop dereferences the step data
    // unchecked.
    beginStep(*target, direction, 0);
    MapFrameManager::startLoop(this, &Player::directionLoop);
    setSteered(true);
}

// Serves as the callback given to the mover and as the way out when a placement fails. Once the
// step data is gone, a further call does nothing.
void Player::endSteeringStep() {
    if (!moveDirectionData_) return;
    moveDirectionData_.reset();
    stopMoveDirection();
}

void Player::endFreeSteering() {
    inFreeDirectionMove = false;
    MapFrameManager::stopLoop(this, &Player::freeDirectionLoop);
}

// `framesDone` is time already spent on this step, carried over from the last. A distance of 60 at
// speed 4 makes maxStep 15 frames.
void Player::beginStep(MapPoint target, int direction, double framesDone) {
    const MapPoint from = mover.take(UnitMover::Walk::Step, [this] { endSteeringStep(); });
    notify::dispatch(kMove, target);
    angle = moveAngle = GeomPlane::angle(from, target);
    moveDirectionData_ = DirectionStep{.step = framesDone,
                                       .maxStep = GeomPlane::distance(from, target) / speed,
                                       .direction = direction,
                                       .startPoint = from};
}

void Player::setSteered(bool isWalking) {
    setAction(isWalking ? "walk" : "idle");
    // Set before changeTrainMoving, which reads it to choose the followers' action.
    moving = isWalking;
    changeTrainMoving();
    if (!isWalking) stop(StopCode::kSteeringEnded);
}

void Player::directionLoop(const Tick& tick) {
    DirectionStep& walk = *moveDirectionData_;
    // Taken before the clamp below. At step 14 of 15, a tick of 1.5 gives an overshoot of 0.5,
    // which the next step starts with, so no time is lost between tiles.
    const double overshoot = walk.step + tick.passed - walk.maxStep;
    walk.step = std::min(walk.step + tick.passed, walk.maxStep);
    const MapPoint heading{std::cos(moveAngle), std::sin(moveAngle)};
    const MapPoint at = walk.startPoint + heading * speed * walk.step * global.speedPercent;
    if (!mover.place(UnitMover::Walk::Step, at)) return endSteeringStep();
    draw();
    retile();

    // Reads the member again, since `walk` would dangle if the step had been ended during the
    // calls above.
    if (moveDirectionData_ && moveDirectionData_->step >= moveDirectionData_->maxStep) {
        // Copied, as beginStep replaces the data. It is empty after stopDirection, and then the
        // walk ends on this tile.
        const std::optional<int> direction = moveDirectionData_->direction;
        if (const auto next = direction ? getDirectionPoint(*direction) : std::nullopt) {
            beginStep(*next, *direction, overshoot);
        } else {
            moveDirectionData_.reset();
            stopMoveDirection();
            setSteered(false);
        }
    }
    checkTrain();
}

// Lets the current step run to its end by clearing only its direction. A stop that isn't from the
// control keeps directionOrdered for recoverGoDirection.
void Player::stopDirection(bool fromControl) {
    if (fromControl) directionOrdered.reset();
    inDirectionMove = false;
    if (moveDirectionData_) moveDirectionData_->direction.reset();
}

void Player::stopMoveDirection() {
    MapFrameManager::stopLoop(this, &Player::directionLoop);
    mover.release(UnitMover::Walk::Step);
}

void Player::goFreeDirection(double radians) {
    freeDirectionOrdered = radians;
    if (isGoDirectionLocked()) return;
    inFreeDirectionMove = true;
    angle = moveAngle = radians;
    mover.take(UnitMover::Walk::Free, [this] { endFreeSteering(); });
    MapFrameManager::startLoop(this, &Player::freeDirectionLoop);
    setSteered(true);
}

void Player::freeDirectionLoop(const Tick& tick) {
    if (!mover.has(UnitMover::Walk::Free)) return endFreeSteering();
    const MapPoint from = position();
    const MapPoint candidate = from + MapPoint{std::cos(moveAngle), std::sin(moveAngle)} * speed * tick.passed;
    // Null off the map, which counts as blocked. A blocked player stays at `from` but is still
    // placed and drawn.
    const Ref<Tile> under = map->mapToTile(candidate);
    const MapPoint to =
        under && throughFollowers([&] { return under->getWalkable(walkLevel, this); }) ? candidate : from;

    notify::dispatch(kMove, to);
    // Without movement there is no direction to compute, so the old facing stays.
    if (to != from) angle = GeomPlane::angle(from, to);
    if (!mover.place(UnitMover::Walk::Free, to)) return endFreeSteering();
    draw();
    retile();
    checkTrain();
}

void Player::stopFreeDirection(bool fromControl) {
    if (fromControl) freeDirectionOrdered.reset();
    // Letting go of the stick leaves alone a walk that has taken over from it.
    const bool othersWalk = !mover.has(UnitMover::Walk::Free) && !mover.has(UnitMover::Walk::None);
    endFreeSteering();
    mover.release(UnitMover::Walk::Free);
    if (!othersWalk) setSteered(false);
}

// Locks are kept by tag, and steering resumes only once no lock is left. Unlocking an unknown tag
// while nothing is locked still runs the recovery.
void Player::setGoDirectionLocked(const std::string& lockTag, bool locked) {
    const bool wasLocked = isGoDirectionLocked();
    if (!locked) {
        goDirectionLocked_.erase(lockTag);
        if (!isGoDirectionLocked()) recoverGoDirection();
        return;
    }
    goDirectionLocked_.insert(lockTag);
    if (wasLocked) return;
    stopMoveDirection();
    stopDirection();
}

// Drops the locks of all tags at once, not just the caller's.
void Player::clearGoDirectionLocked() {
    goDirectionLocked_.clear();
    recoverGoDirection();
}

void Player::recoverGoDirection() {
    if (directionOrdered) goDirection(*directionOrdered);
    // Sent even when no order was waiting.
    notify::dispatch(Player::kRecoverGoDirection);
}
