// The followers, who walk in the player's own footsteps.
#include "engine/director.h"
#include "runtime/geom_plane.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace {

constexpr double kStraightPaths = 2;
/// Beyond the last follower's place, for it to stand between two.
constexpr std::size_t kSparePoints = 2;
/// The tiles that may end the walk out from under covers, nearest first, before it gives up.
constexpr int kMostWaysOut = 40;
/// How many tiles about its place on the trail a follower looks for open ground when it is called back.
constexpr int kGroundAround = 2;
/// How far apart, in tiles, the followers called back stand from the leader and from each other.
constexpr double kRegroupApart = 0.75;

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

/// Whether loot lies on the tile, or will once it has landed.
bool Player::holdsLoot(const Tile& tile) const {
    const Ref<Map> shown = map.lock();
    return std::ranges::any_of(ClipOnMap::getUnitList({"dropItem"}), [&](const Ref<ClipOnMap>& clip) {
        const auto drop = clip.as<DropItem>();
        return drop && drop->map.lock() == shown && shown->mapToTile(drop->restsAt()).get() == &tile;
    });
}

/// Whether a follower may stand there: most of a tile from the leader and from each follower already placed, and off
/// the loot, which a hero on its tile hides from the player.
bool Player::standsClear(const TrainPoint& point, const std::vector<TrainPoint>& placed) const {
    const double apart = kRegroupApart * map->ptPerTile;
    const MapPoint at{point.x, point.y};
    if (GeomPlane::distance(at, position()) < apart) return false;
    if (const Ref<Tile> tile = map->mapToTile(at); tile && holdsLoot(*tile)) return false;
    return std::ranges::none_of(
        placed, [&](const TrainPoint& other) { return GeomPlane::distance(at, MapPoint{other.x, other.y}) < apart; });
}

/// The open ground nearest to `near`, a few tiles about it, where a follower stands clear.
std::optional<TrainPoint> Player::openGroundNear(const TrainPoint& near, const std::vector<TrainPoint>& placed) const {
    const Ref<Tile> centre = map->mapToTile(near.x, near.y);
    if (!centre) return std::nullopt;
    std::optional<TrainPoint> nearest;
    double best = 0;
    for (int dy = -kGroundAround; dy <= kGroundAround; ++dy) {
        for (int dx = -kGroundAround; dx <= kGroundAround; ++dx) {
            const Ref<Tile> tile = map->getTile(centre->x + dx, centre->y + dy);
            if (!tile || tile->getWalk() > 0) continue;
            const MapPoint at = map->tileToMap(*tile);
            const TrainPoint point{at.x, at.y, near.d};
            const double distance = GeomPlane::distance(at, MapPoint{near.x, near.y});
            if (!standsClear(point, placed) || (nearest && distance >= best)) continue;
            nearest = point;
            best = distance;
        }
    }
    return nearest;
}

/// Lays the trail anew from the leader through the places, a tile's points to each, and on along the old trail from
/// the point `resumeAt`, so that the file walks on from where it stands.
void Player::layTrailThrough(const std::vector<TrainPoint>& places, std::size_t resumeAt) {
    TrainPoints laid;
    MapPoint from = position();
    const auto steps = static_cast<double>(trainRange());
    for (const TrainPoint& place : places) {
        const MapPoint to{place.x, place.y};
        for (std::size_t step = 1; step <= trainRange(); ++step) {
            const MapPoint point = from + (to - from) * (static_cast<double>(step) / steps);
            laid.push_back({point.x, point.y, place.d});
        }
        from = to;
    }
    for (std::size_t older = std::min(resumeAt, train_.points.size()); older < train_.points.size(); ++older)
        laid.push_back(train_.points[older]);
    laid.resize(std::min(laid.size(), TRAIN_MAX * trainRange() + kSparePoints));
    train_.points = std::move(laid);
    train_.tail = 0;
    train_.prePos = position();
}

/// Each follower goes back to its place on the trail, a tile on from the one before. But a fight moves the leader to
/// and fro, and the trail keeps those steps: where the place does not stand clear, the follower takes the next point
/// further back that does, or, where the whole trail lies where the fight was, the nearest open ground about its
/// place; then the trail is laid anew through the places. Where nothing stands clear, the place stays as it was.
std::vector<TrainPoint> Player::regroupPlaces(std::size_t followers) {
    std::vector<TrainPoint> places;
    bool moved = false;
    std::size_t last = 0;
    for (std::size_t i = 0; i < followers; ++i) {
        const std::size_t own = trainRange() * (i + 1);
        std::size_t number = std::max(own, last + 1);
        while (number <= train_.points.size() && !standsClear(train_.points[number - 1], places)) ++number;
        if (number <= train_.points.size()) {
            moved = moved || number != own;
            places.push_back(trailPoint(number));
            last = std::max(last, number);
            continue;
        }
        const TrainPoint near = trailPoint(own);
        const std::optional<TrainPoint> ground = openGroundNear(near, places);
        places.push_back(ground.value_or(near));
        moved = moved || ground.has_value();
        last = std::max(last, std::min(own, train_.points.size()));
    }
    if (moved) layTrailThrough(places, last);
    return places;
}

void Player::regroupTrain(const Done& onComplete) {
    const std::vector<Ref<Unit>> followers = getFullTrain();
    const std::vector<TrainPoint> places = regroupPlaces(followers.size());
    Map::NO_UNIT_BLOCK = true;
    {
        const MapSetting straight(map->config.pathfinding.smoothLevel, kStraightPaths);
        for (std::size_t i = 0; i < followers.size(); ++i) {
            Unit& follower = *followers[i];
            const TrainPoint place = places[i];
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

void Player::resetTrainOnGround() {
    const std::size_t followers = getFullTrain().size();
    std::vector<TrainPoint> places;
    bool moved = false;
    for (std::size_t i = 0; i < followers; ++i) {
        const TrainPoint own = trailPoint(trainRange() * (i + 1));
        const Ref<Tile> tile = map->mapToTile(own.x, own.y);
        if (tile && tile->getWalk() <= 0 && standsClear(own, places)) {
            places.push_back(own);
            continue;
        }
        const std::optional<TrainPoint> ground = openGroundNear(own, places);
        places.push_back(ground.value_or(own));
        moved = moved || ground.has_value();
    }
    if (moved) layTrailThrough(places, train_.points.size());
    resetTrain();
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
