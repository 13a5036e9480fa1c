// The followers, who walk in the player's own footsteps.
#include "runtime/geom_plane.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/player.h"

#include <cmath>

namespace {

constexpr double kStraightPaths = 2;
/// Beyond the last follower's place, for it to stand between two.
constexpr std::size_t kSparePoints = 2;

}

/// The points on one tile of trail.
std::size_t Player::trainRange() const {
    return static_cast<std::size_t>(map->ptPerTile / normalSpeed);
}

/// Counted from 1, and the oldest for any beyond it. Without a point it is the leader's own place.
TrainPoint Player::trailPoint(std::size_t number) const {
    number = std::min(number, train_.points.size());
    return number == 0 ? TrainPoint{x, y, getDir()} : train_.points[number - 1];
}

void Player::checkTrain() {
    if (!map) return;
    const MapPoint from = std::exchange(train_.prePos, position());
    const double distance = GeomPlane::distance(from, position());
    double offset = normalSpeed - train_.tail;
    for (train_.tail += distance; distance > 0 && train_.tail >= normalSpeed; train_.tail -= normalSpeed) {
        const MapPoint point = from + (position() - from) / distance * offset;
        train_.points.push_front(
            {std::floor(point.x), std::floor(point.y), getDir(GeomPlane::angle(from, position()))});
        offset += normalSpeed;
    }
    train_.points.resize(std::min(train_.points.size(), TRAIN_MAX * trainRange() + kSparePoints));
    moveTrain();
}

void Player::moveTrain() {
    if (trainLocked || map->isBattle()) return;
    double tilesBehind = 0;
    for (const auto& follower : getFullTrain()) {
        const double place = std::max(0.0, (map->ptPerTile * ++tilesBehind - train_.tail) / normalSpeed);
        const auto number = static_cast<std::size_t>(place);
        const TrainPoint near = trailPoint(number);
        const TrainPoint far = trailPoint(number + 1);
        const double share = place - std::floor(place);
        follower->x = std::lerp(near.x, far.x, share);
        follower->y = std::lerp(near.y, far.y, share);
        follower->setDir(near.d);
        follower->draw();
        follower->retile();
    }
}

void Player::changeTrainMoving() {
    if (trainLocked || map->isBattle()) return;
    for (const auto& follower : getFullTrain()) {
        const std::string before = follower->action;
        follower->setAction(moving ? "walk" : "idle");
        if (follower->action != before) follower->randomizeFrame();
    }
}

void Player::fillTrain() {
    train_.tail = 0;
    train_.prePos = position();
    train_.points.clear();
    const MapPoint back = MapPoint{std::cos(angle), std::sin(angle)} * -normalSpeed;
    for (std::size_t i = 1; i <= TRAIN_MAX * trainRange() + kSparePoints; ++i) {
        const MapPoint point = position() + back * static_cast<double>(i);
        if (map->mapToTile(point)) train_.points.push_back({point.x, point.y, getDir()});
    }
}

void Player::setTrain(TrainPoints points) {
    if (points.size() <= 1) return fillTrain();
    train_.tail = 0;
    train_.prePos = {points.front().x, points.front().y};
    train_.points = std::move(points);
}

void Player::regroupTrain(const Done& onComplete) {
    const std::vector<Ref<Unit>> followers = getFullTrain();
    Map::NO_UNIT_BLOCK = true;
    {
        const MapSetting straight(map->config.pathfinding.smoothLevel, kStraightPaths);
        for (std::size_t i = 0; i < followers.size(); ++i) {
            Unit& follower = *followers[i];
            const TrainPoint place = trailPoint(trainRange() * (i + 1));
            follower.speed = normalSpeed;
            if (follower.go(place.x, place.y))
                follower.setPathFinishedCallback([&follower, place] { follower.setDir(place.d); });
        }
    }
    setGoDirectionLocked("regroupTrain", true);

    ++regroups_;
    const auto loop = make<LoopId>();
    *loop = MapFrameManager::startLoop(this, [this, followers, loop, onComplete] {
        const auto isWalking = [](const Ref<Unit>& follower) { return follower->moving && !follower->isCleanedUp(); };
        if (std::ranges::any_of(followers, isWalking)) return;
        clearGoDirectionLocked();
        Map::NO_UNIT_BLOCK = false;
        --regroups_;
        MapFrameManager::stopLoop(*loop);
        onComplete();
    });
}

void Player::resetTrain() {
    std::size_t number = 0;
    for (const auto& follower : getFullTrain()) {
        const TrainPoint place = trailPoint(number += trainRange());
        follower->speed = normalSpeed;
        follower->draw(place.x, place.y, true);
        follower->setDir(place.d);
    }
}

void Player::joinTrain(Unit& unit, bool noMove) {
    unit.inTrain = true;
    if (noMove) return;
    moveTrain();
    changeTrainMoving();
}

void Player::addToTrain(const Ref<Hero>& unit, bool noMove) {
    train_.units.push_back(unit);
    joinTrain(*unit, noMove);
}

void Player::addToTrainEx(const Ref<Unit>& unit, bool noMove) {
    train_.exUnits.push_back(unit);
    joinTrain(*unit, noMove);
}

void Player::removeFromTrain(const Ref<Hero>& unit) {
    const auto found = std::ranges::find(train_.units, unit);
    if (found == train_.units.end()) return;
    unit->removeFromParent();
    train_.units.erase(found);
}

void Player::removeTrainTails() {
    for (const auto& follower : std::exchange(train_.units, {})) follower->removeFromParent();
}

void Player::removeFromTrainEx(const Ref<Unit>& unit) {
    unit->inTrain = false;
    if (const auto found = std::ranges::find(train_.exUnits, unit); found != train_.exUnits.end()) {
        train_.exUnits.erase(found);
    }
}

void Player::cutTrain(std::size_t length) {
    train_.units.resize(std::min(length, train_.units.size()));
}

std::vector<Ref<Hero>> Player::removeDead() {
    std::vector<Ref<Hero>> dead;
    for (const auto& follower : std::exchange(train_.units, {})) {
        (follower->battleData.die ? dead : train_.units).push_back(follower);
    }
    return dead;
}

std::vector<Ref<Hero>> Player::getTrainUnits() {
    std::vector<Ref<Hero>> party{refOf(this)};
    party.insert(party.end(), train_.units.begin(), train_.units.end());
    return party;
}

std::vector<Ref<Unit>> Player::getFullTrain() const {
    std::vector<Ref<Unit>> followers(train_.units.begin(), train_.units.end());
    followers.insert(followers.end(), train_.exUnits.begin(), train_.exUnits.end());
    return followers;
}
