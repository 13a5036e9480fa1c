// The followers, who walk in the player's own footsteps.
#include "engine/director.h"
#include "runtime/geom_plane.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double kStraightPaths = 2;
/// Beyond the last follower's place, for it to stand between two.
constexpr std::size_t kSparePoints = 2;
/// The tiles that may end the walk out from under covers, nearest first, before it gives up.
constexpr int kMostWaysOut = 40;

engine::Rect scaledAbout(const engine::Rect& box, engine::Vec2 about, double scale) {
    return {about.x + (box.x - about.x) * scale, about.y + (box.y - about.y) * scale, box.width * scale,
            box.height * scale};
}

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

/// Each follower stands a tile behind the one before it on the trail: after a walk along `way`, on the walk's last
/// tiles, and where the walk is shorter than the file, where those ahead of it stood.
bool Player::walkClearOf(const std::vector<engine::Rect>& covers, engine::Vec2 about, double scale, MapPoint facing) {
    const Ref<Map> onMap = map.lock();
    if (!onMap || !tile || onMap->isBattle()) return false;
    const std::vector<Ref<Hero>> party = getTrainUnits();
    const engine::Rect view{{0, 0}, engine::Director::viewSize()};
    const auto isClearOn = [&](const Hero& hero, const Tile& at) {
        const std::optional<engine::Rect> figure = hero.figureWherever(0);
        if (!figure || !hero.tile) return true;
        const engine::Vec2 by =
            onMap->mapToScreen(onMap->tileToMap(at)) - onMap->mapToScreen(onMap->tileToMap(*hero.tile));
        const engine::Rect then =
            scaledAbout({figure->x + by.x, figure->y + by.y, figure->width, figure->height}, about, scale);
        if (!view.contains(then.origin()) || !view.contains({then.right(), then.top()})) return false;
        return std::ranges::none_of(covers, [&](const engine::Rect& cover) {
            const engine::Rect common = cover.intersection(then);
            return common.width > 0 && common.height > 0;
        });
    };
    const auto isClearAfter = [&](const Path& way) {
        const std::size_t steps = way.empty() ? 0 : way.size() - 1;
        for (std::size_t number = 0; number < party.size(); ++number) {
            const Ref<Hero>& hero = party[number];
            const Tile* at = number <= steps ? way[steps - number].get() : party[number - steps]->tile.get();
            if (at && !isClearOn(*hero, *at)) return false;
        }
        return true;
    };
    if (isClearAfter({tile})) return false;

    // The followers give way to the leader, as they do to any walk of its.
    std::deque<MapSwitch> madeWay;
    for (const Ref<Hero>& follower : train_.units) madeWay.emplace_back(follower->isBlock, false);
    std::set<const Tile*> tried;
    for (int attempt = 0; attempt < kMostWaysOut; ++attempt) {
        const auto ends = [&](const Tile& at) { return !tried.contains(&at) && isClearOn(*this, at); };
        Path way = onMap->findPath(
            tile, tile, {.walkLevel = walkLevel, .size = size, .endTileMap = ends, .occupiedCheckUnit = this});
        if (way.size() < 2) return false;
        if (!isClearAfter(way)) {
            tried.insert(way.back().get());
            continue;
        }
        madeWay.clear();
        if (!goPath(std::move(way), true)) return false;
        setPathFinishedCallback([this, facing] { faceTo(facing); });
        return true;
    }
    return false;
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
