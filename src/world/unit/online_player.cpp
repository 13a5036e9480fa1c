/*
 * Shows another player's hero on the map, either leading a train of heroes or following in one. As
 * a leader walks or jumps, checkTrain lays points behind it at even distances and moveTrain puts
 * the followers between those points, so they repeat its way without finding paths of their own.
 * go, goPath and stop pass the leader's walking or standing on to them. In a fight the trail is
 * still laid but the followers are left alone, and regroupTrain walks them back afterwards. Looks
 * and attributes come from the stored hero that setInfo takes, and death only from the server.
 */
#include "world/unit/online_player.h"

#include "model/attr/copy_attr.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "proto/online.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/geom_plane.h"
#include "world/battle/caster.h"
#include "world/clip/festival_utils.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/unit_kinds.h"

#include <algorithm>
#include <cmath>

namespace {

/// The blue of other players' health bars.
constexpr engine::Color kNameBarColor{28, 67, 180, 255};
/// The straightest paths, for followers who walk back onto the trail.
constexpr double kStraightPaths = 2;
/// Beyond the last follower's place, for it to stand between two points.
constexpr std::size_t kSparePoints = 2;
// This bounds the length of the trail, not the train: addToTrain takes more, but their places then
// fall on the oldest point that is kept.
constexpr std::size_t kMaxFollowers = 3;
/// Where another player's hero stands in the place of one of the party's, it is drawn just behind it: two trails that
/// walked the same way, one begun on an entrance's seats, part by up to a pixel, as their points are whole pixels.
constexpr double kBehindTheParty = -2;

}

OnlinePlayer::OnlinePlayer() : Hero(UnitType::kOnlinePlayer) {}

void OnlinePlayer::setUp() {
    // Not `Hero::setUp`: the player's own records of the same ids are no concern of another player's hero.
    HeroBase::setUp();
    isBlock = false;
    autoManual = true;
    noEntity = true;
    noBlock = true;
    speed = normalSpeed;
    zorderOffset = kBehindTheParty;
}

void OnlinePlayer::onCleanup() {
    removeRod();
    Hero::onCleanup();
}

void OnlinePlayer::setInfo(const HeroRef& heroInfo) {
    info = heroInfo;
    Row row = combineData(*info);
    const std::set<int> hidden = InfoHero::getAvatarHideMap(*info);
    for (const auto& piece : *info->equips) {
        const auto look = InfoEquip::getAvatar(piece);
        const Row equip = CsvParser::findCsvData("equip", *piece.base_id);
        // A piece is skipped if it has no look, no row, or a position that the hero's owner has
        // hidden.
        if (!look || !equip || hidden.contains(equip.integer("equip_pos"))) continue;
        // Each look replaces one column of the hero's row; if two pieces name the same column, the
        // later one wins.
        row = row.with(look->avatar, look->avatar_id);
    }
    // The row goes in first, since the skills and attributes below belong to the hero that it
    // describes.
    setData(row);
    updateSkill();
    refreshBattleData();
    autoManual = !isSwitchSkill();
}

void OnlinePlayer::setData(const Row& row) {
    Hero::setData(row);
    // Set again after each new row, because the trail's spacing and the places of the followers
    // are reckoned with normalSpeed.
    speed = normalSpeed;
}

void OnlinePlayer::refreshBattleData() {
    if (!info) return;
    // A stored team's attributes: nothing of the viewer's own pets, codex or gear counts.
    takeAttributes(CopyAttr::getHeroAttr(*info, TeamCopy{}));
}

void OnlinePlayer::refreshHp() {
    // Filled only when there is no figure yet, so health that has been set from the server is
    // kept.
    if (!battleData.hp.has()) battleData.hp = getHpMax();
    followHealth();
}

void OnlinePlayer::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                           const Ref<engine::Node>& customLayer) {
    Hero::display(onMap, atX, atY, customLayer);
    // The trail starts where the unit appears. With an older prePos the first step would lay
    // points all the way from there.
    train_.prePos = position();
}

// ---- Walking

bool OnlinePlayer::go(double toX, double toY, const WalkCheck& checkUnit) {
    const bool walking = Hero::go(toX, toY, checkUnit);
    // Called after the base class, as the followers copy the leader's moving.
    if (!inFighting) changeTrainMoving();
    return walking;
}

bool OnlinePlayer::goPath(Path tiles, bool isAlwaysWalkable) {
    const bool walking = Hero::goPath(std::move(tiles), isAlwaysWalkable);
    // Set at once, since changeTrainMoving reads it on the next line and would otherwise leave the
    // followers idle.
    if (walking) moving = true;
    if (!inFighting) changeTrainMoving();
    return walking;
}

void OnlinePlayer::stop(int code) {
    Hero::stop(code);
    if (!inFighting) changeTrainMoving();
}

void OnlinePlayer::moveLoop(const Tick& tick) {
    Hero::moveLoop(tick);
    checkTrain();
}

void OnlinePlayer::jumpLoop(const Tick& tick) {
    Hero::jumpLoop(tick);
    checkTrain();
}

Unit::NextMove OnlinePlayer::getNextCanMove(const Ref<Tile>&, const Ref<Tile>&, bool, const WalkCheck&) {
    // Steps of another player's hero are not tested against the tiles, here or in moveLoopCheck.
    return {.canMove = true};
}

bool OnlinePlayer::moveLoopCheck(const Ref<Tile>&, const Ref<Tile>&) {
    return true;
}

// ---- The train

void OnlinePlayer::lockTrain(bool locked) {
    // While locked, no points are laid and the followers are neither moved nor animated. prePos
    // stays where it was, so the first step after unlocking fills the gap with a straight trail.
    trainLocked = locked;
}

void OnlinePlayer::setTrain(std::deque<TrailPoint> points) {
    // The points run from the newest to the oldest. The trail goes on from the front one with no
    // distance left over, and prePos must be read before the list is moved away.
    train_.tail = 0;
    if (!points.empty()) train_.prePos = {points.front().x, points.front().y};
    train_.points = std::move(points);
}

std::size_t OnlinePlayer::pointsPerTile() const {
    // With 32 points to a tile and a speed of 5 this is 6; the rest is dropped.
    return map ? static_cast<std::size_t>(std::floor(map->ptPerTile / normalSpeed)) : 0;
}

// Lays a point at each normalSpeed of distance, however long the step was, and carries the rest
// over in tail. With a speed of 5, a tail of 3 and a step of 9, the total is 12: points fall 2 and
// 7 along the step, and a tail of 2 remains.
void OnlinePlayer::checkTrain() {
    if (trainLocked || !map) return;
    const MapPoint from = train_.prePos;
    const MapPoint here = position();
    const double distance = GeomPlane::distance(from, here);
    const double angle = distance > 0 ? GeomPlane::angle(from, here) : 0;
    double total = train_.tail + distance;
    double offset = normalSpeed - train_.tail;
    while (distance > 0 && total >= normalSpeed) {
        const MapPoint point = from + MapPoint{std::cos(angle), std::sin(angle)} * offset;
        train_.points.push_front({std::floor(point.x), std::floor(point.y), angle});
        total -= normalSpeed;
        offset += normalSpeed;
    }
    train_.prePos = here;
    train_.tail = total;
    // The minimum keeps resize from adding empty points to a short trail. At 6 points to a tile at
    // most 3 * 6 + 2 = 20 are kept.
    train_.points.resize(std::min(train_.points.size(), kMaxFollowers * pointsPerTile() + kSparePoints));
    if (!inFighting) moveTrain();
}

OnlinePlayer::TrailPoint OnlinePlayer::trailPoint(std::size_t number) const {
    // Number 0 is the leader itself and 1 the newest point. Numbers past the end give the oldest
    // point, and with an empty trail the leader's own place.
    number = std::min(number, train_.points.size());
    return number == 0 ? TrailPoint{x, y, angle} : train_.points[number - 1];
}

void OnlinePlayer::moveTrain() {
    if (trainLocked || !map) return;
    double place = 0;
    for (const auto& follower : train_.units) {
        // Taking off the tail makes followers glide: the place shrinks as the leader walks, and
        // when a new point is laid all numbers move up by one. With 32 points to a tile, speed 5
        // and tail 2, the second follower gets (64 - 2) / 5 = 12.4, so it stands 0.4 of the way
        // from point 12 to 13.
        const double t = (map->ptPerTile * ++place - train_.tail) / normalSpeed;
        const double whole = std::floor(t);
        const auto number = static_cast<std::size_t>(whole);
        const TrailPoint near = trailPoint(number);
        const TrailPoint far = trailPoint(number + 1);
        const double share = t - whole;
        follower->x = near.x + (far.x - near.x) * share;
        follower->y = near.y + (far.y - near.y) * share;
        follower->setAngle(near.angle);
        follower->draw();
        follower->retile();
    }
}

void OnlinePlayer::changeTrainMoving() {
    if (trainLocked) return;
    for (const auto& follower : train_.units) {
        const std::string before = follower->action;
        follower->setAction(moving ? "walk" : "idle");
        // Only a real change of action shifts the frame, so the followers do not step in unison
        // and repeated calls do not make them jump.
        if (follower->action != before) follower->randomizeFrame();
    }
}

// Plans a path for each follower to its place on the trail and calls onComplete once none of them
// walks. It does so even without a map or followers, on the loop's first round.
void OnlinePlayer::regroupTrain(Callback<void()> onComplete) {
    if (map) {
        const std::size_t perTile = pointsPerTile();
        const MapSetting straight(map->config.pathfinding.smoothLevel, kStraightPaths);
        // Only for the planning; another holder's switch is given back as it was.
        const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
        for (std::size_t i = 0; i < train_.units.size(); ++i) {
            OnlinePlayer& follower = *train_.units[i];
            // The places are whole points, so with 6 to a tile the followers head for points 6, 12
            // and 18.
            const TrailPoint place = trailPoint(perTile * (i + 1));
            if (follower.go(place.x, place.y)) {
                follower.setPathFinishedCallback([&follower, place] { follower.setAngle(place.angle); });
            }
        }
    }
    // The loop has to stop itself, but its id is known only after startLoop returns; the shared
    // holder lets the callback read it then.
    const auto loop = make<LoopId>();
    *loop = MapFrameManager::startLoop(this, [this, loop, onComplete] {
        // A follower that has been removed on the way no longer counts as walking, or the wait
        // would never end.
        const auto isWalking = [](const Ref<OnlinePlayer>& unit) { return unit->moving && !unit->isCleanedUp(); };
        if (std::ranges::any_of(train_.units, isWalking)) return;
        MapFrameManager::stopLoop(*loop);
        onComplete();
    });
}

void OnlinePlayer::addToTrain(const Ref<OnlinePlayer>& unit, bool noMove) {
    train_.units.push_back(unit);
    // The unit joins but stays where it stands; the next moveTrain outside a fight puts it in its
    // place.
    if (noMove || inFighting) return;
    moveTrain();
    changeTrainMoving();
}

std::vector<Ref<OnlinePlayer>> OnlinePlayer::getTrainUnits() {
    // The leader comes first and the followers in their order, which syncHeroes relies on when it
    // lets the first who stands lead.
    std::vector<Ref<OnlinePlayer>> team{refOf(this)};
    team.insert(team.end(), train_.units.begin(), train_.units.end());
    return team;
}

bool OnlinePlayer::isOfParty(const ClipOnMap& other) const {
    return &other == this || std::ranges::any_of(train_.units, [&](const auto& unit) { return unit.get() == &other; });
}

void OnlinePlayer::clearTrain() {
    train_.units.clear();
}

Ref<OnlinePlayer> OnlinePlayer::findInTrain(std::int64_t heroId) {
    for (const auto& unit : getTrainUnits()) {
        if (unit->info && unit->info->id == heroId) return unit;
    }
    return {};
}

// ---- Its end, and how it shows

void OnlinePlayer::die(bool fromOnline) {
    // A fight shown here cannot kill another player's hero; only a call marked as coming from the
    // server does, and only once.
    if (!fromOnline || isDead()) return;
    UnitKinds::standStill(*this);
    UnitKinds::fadeAway(*this);
    removeFromMap();
    // This comes last, because setAction refuses a dead unit and its pose could no longer be
    // changed.
    Hero::die();
}

void OnlinePlayer::setAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                             std::optional<double> startFrame) {
    if (isDead()) return;
    // Only the plain idle is replaced during a fight, and only if there is a battle idle; other
    // actions pass through unchanged.
    const bool toBattleIdle = inFighting && name == "idle" && !battleIdleAction.empty();
    Hero::setAction(toBattleIdle ? battleIdleAction : name, loop, std::move(onOver), startFrame);
}

void OnlinePlayer::setHudVisible(bool shown, std::optional<engine::Color>, bool) {
    // The caller's colour and last argument are ignored, so these bars look the same whoever shows
    // them.
    CombatUnit::setHudVisible(shown, kNameBarColor, true);
}

void OnlinePlayer::clear() {
    removeRod();
    FestivalUtils::stopFirework(refOf(this));
}
