// The player's walks to a point, and what it adds to a hero. The files beside this one have its steering, its train
// and what it notices around itself.
#include "world/unit/player.h"

#include "model/dungeon/dungeon_where.h"
#include "model/online/online_camp.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "model/user/info_user_show.h"
#include "runtime/notify.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_framing.h"
#include "world/unit/figure_veil.h"

namespace {

constexpr double kFullLight = 255;
constexpr double kSecondsBetweenReports = 1;
/// The frames of the walk in which a foot comes down.
constexpr int kFirstFootfall = 1;
constexpr int kSecondFootfall = 4;

/// The character that stands in the way there, unless something else does too.
Ref<Unit> blockingCharacter(const Tile& tile) {
    // Units that block nobody are passed over. A single blocker of another type makes the result
    // empty, even if a character was found before it; among several characters the last one
    // visited is returned.
    Ref<Unit> character;
    for (const auto& [id, unit] : tile.unitMap) {
        if (!unit->isBlock) continue;
        if (unit->type != "npc") return {};
        character = unit;
    }
    return character;
}

}

void Player::setUp() {
    Hero::setUp();
    isPlayer = true;
    fixedLight = kFullLight;
    // Kept in a member because listenAround must hand the same listener to the tiles when it adds
    // it and when it removes it.
    onUnitNear_ = [this](const Ref<Unit>& unit, bool added) { onTileNpcChanged(unit, added); };
}

void Player::onCleanup() {
    Hero::onCleanup();
    removeMoveMark();
    // The flag belongs to Map as a whole and would outlast this player, so it is put back if a
    // regroup is still under way.
    if (regroups_ > 0) Map::NO_UNIT_BLOCK = false;
    nearNpcStack.clear();
    dispatchedNpcStack_.clear();
    // Another player may have become the current one by now, and must not be forgotten in its
    // place.
    if (current.lock() == this) current.reset();
}

void Player::setData(const Row& row) {
    Hero::setData(row);
    // Replaces whatever pace the base class took from the row.
    speed = normalSpeed;
}

void Player::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                     const Ref<engine::Node>& customLayer) {
    Hero::display(onMap, atX, atY, customLayer);
    MapFrameManager::startLoop(this, &Player::veilFigures);
    setFocusUnit(refOf(this));
    if (onMap) MapFraming::followTheWay(*onMap);
    train_.prePos = position();
    notify::dispatch(kDisplay, position());
    if (OnlineCamp::isOnline()) refreshTitle();
}

void Player::veilFigures(const Tick& tick) {
    if (const Ref<Map> onMap = map.lock()) FigureVeil::refresh(*onMap, tick.passed);
}

void Player::refreshTitle() {
    const auto [nickname, lang] = InfoUser::getNickAndLang();
    TitleUnion flag;
    if (InfoUnion::hasUnion()) flag = {.union_id = InfoUnion::getUnionID(), .union_icon = InfoUnion::getUnionIcon()};
    setTitle(nickname, lang, InfoDungeon::getAbyssMaxLevel(), kTitleGap, InfoUserShow::getMedals(), flag);
}

ClipFrame Player::setFrame(const std::string& name, Facing direction, int index) {
    const bool isFootfall = action == "walk" && (index == kFirstFootfall || index == kSecondFootfall);
    // The map is tested first because a frame may be set while the player is on none.
    if (isFootfall && Sound::isStepSound() && map && !map->isBattle()) Sound::playSound("step");
    return Hero::setFrame(name, direction, index);
}

bool Player::throughFollowers(const Callback<bool()>& attempt) {
    // The switches last until the function returns, so the followers give way during attempt
    // alone. Whatever attempt puts off until later meets them as blockers again.
    std::deque<MapSwitch> madeWay;
    for (const auto& follower : train_.units) madeWay.emplace_back(follower->isBlock, false);
    return attempt();
}

bool Player::go(double toX, double toY, const WalkCheck& checkUnit) {
    if (inDirectionMove) return false;
    const auto toPoint = [&] { return Hero::go(toX, toY, checkUnit); };
    const auto toCharacter = [&] { return goToCharacter(toX, toY); };
    const auto retried = [this](const Callback<bool()>& walk) {
        return !train_.units.empty() && throughFollowers(walk);
    };

    // The attempts run in order until one starts a walk: to the point, to the point through the
    // followers, up to a character there, and up to it through the followers. The followers give
    // way only after the plain attempt has failed. In battle the first attempt is the only one.
    const bool started = toPoint() || (!map->isBattle() && (retried(toPoint) || toCharacter() || retried(toCharacter)));
    changeTrainMoving();
    return started;
}

bool Player::goToCharacter(double toX, double toY) {
    const Ref<Tile> target = map->mapToTile(toX, toY);
    // A tile that the player could enter is no case for stopping beside someone, so the failure of
    // the plain walk stands.
    if (!target || target->getWalkable(walkLevel, this, true)) return false;
    const Ref<Unit> character = blockingCharacter(*target);
    return character && walkBeside(*character);
}

bool Player::isBeside(const Tile& at, const Unit& object) {
    // Counts the tiles between an index and the span that the object covers on one axis. For first
    // 5 and size 2 the span is 5 to 6: index 4 gives 1, 5 and 6 give 0, 7 gives 1 and 8 gives 2.
    // The two axes must add up to exactly 1, since 0 lies on the object and a corner gives 1 + 1.
    const auto gap = [&](int index, int first) {
        return std::max({first - index, index - first - object.size + 1, 0});
    };
    return object.tile && gap(at.x, object.tile->x) + gap(at.y, object.tile->y) == 1;
}

bool Player::walkBeside(const Unit& object) {
    const auto beside = [&](const Tile& at) { return isBeside(at, object); };
    // The search heads for the object's own tile but may end on any tile that passes beside, so
    // the object itself is never entered.
    Path way = map->findPath(tile, object.tile,
                             {.walkLevel = walkLevel, .size = size, .endTileMap = beside, .occupiedCheckUnit = this});
    return !way.empty() && goPath(std::move(way));
}

bool Player::goBeside(const Unit& object) {
    if (inDirectionMove || !object.tile || !tile) return false;
    const auto beside = [&] { return walkBeside(object); };
    // The same order as in go: the followers give way only if the plain attempt fails, and never
    // in battle.
    const bool started = beside() || (!map->isBattle() && !train_.units.empty() && throughFollowers(beside));
    changeTrainMoving();
    return started;
}

bool Player::goUpTo(const Unit& other) {
    if (inDirectionMove || !other.tile || !tile) return false;
    const auto beside = [&] { return goToUnitByMHD(other, 1); };
    const bool started = beside() || (!map->isBattle() && !train_.units.empty() && throughFollowers(beside));
    changeTrainMoving();
    return started;
}

bool Player::goPath(Path tiles, bool isAlwaysWalkable) {
    // Steering is tested first, so a refused path never reaches the base class.
    if (inDirectionMove || !Hero::goPath(std::move(tiles), isAlwaysWalkable)) return false;
    moving = true;
    changeTrainMoving();
    return true;
}

void Player::moveSection(double toX, double toY, bool isAlwaysWalkable, const WalkCheck& checkUnit) {
    Hero::moveSection(toX, toY, isAlwaysWalkable, checkUnit);
    notify::dispatch(kMove, {toX, toY});
}

bool Player::getNextWalkable(const Tile& next, const WalkCheck& checkUnit) {
    const auto walkable = [&] { return Hero::getNextWalkable(next, checkUnit); };
    if (!map || map->isBattle() || train_.units.empty()) return walkable();
    // The followers give way for this one check and block others again between the legs.
    return throughFollowers(walkable);
}

void Player::moveLoop(const Tick& tick) {
    // The base class moves the player first, so that the trail records where it stands in this
    // frame.
    Hero::moveLoop(tick);
    checkTrain();
}

void Player::jumpLoop(const Tick& tick) {
    Hero::jumpLoop(tick);
    checkTrain();
}

void Player::stop(int code) {
    removeMoveMark();
    Hero::stop(code);
    stopDirection();
    if (map && !map->isBattle()) {
        changeTrainMoving();
        // The code beforeMove announces another movement, as in PartyJump, so the player has not
        // really come to rest on this tile and its trigger stays silent.
        if (code != StopCode::beforeMove && tile) MapEventManager::tileTriggerStop(tile);
    }
    // Waives the wait between reports, so that the room learns where the player came to rest.
    syncOnlineMove(true);
}

void Player::retile() {
    const Ref<Tile> before = tile;
    Hero::retile();
    if (tile == before) return;
    // First, since a trigger may move the player on.
    listenAround(before);
    if (tile && !map->isBattle()) MapEventManager::tileTriggerRetile(before, tile);

    notify::dispatch(Player::kRetile);
    // In the camp a step looks for ripe plots, at home for nothing, and anywhere else for loot.
    if (InfoDungeon::isCamp()) {
        checkFarmHarvest();
    } else if (!InfoDungeon::isHome()) {
        checkDropItem();
    }
    syncOnlineMove();
}

bool Player::checkAutoSkill(bool noTarget, const UnitIds& exceptMap) {
    return !inDirectionMove && Hero::checkAutoSkill(noTarget, exceptMap);
}

void Player::battleThink() {
    if (!inDirectionMove) Hero::battleThink();
}

void Player::onBattleOver() {
    Hero::onBattleOver();
    // In battle retile raises no tile triggers, so the tile on which the player ends the battle is
    // reported now, as if entered from nowhere.
    if (tile) MapEventManager::tileTriggerRetile({}, tile);
}

void Player::syncOnlineMove(bool isStop) {
    if (!tile || !OnlineCamp::inRoom()) return;
    const TilePos here{tile->x, tile->y};
    const bool isDue = isStop || Time::time() - onlineSync_.time >= kSecondsBetweenReports;
    // The tile is compared with the last one sent, not the last one crossed. After a report at
    // 10.0 seconds, a step at 10.4 is held back and a stop at 10.6 sends the tile, unless it is
    // the one already sent.
    if (!isDue || onlineSync_.tile == here) return;
    onlineSync_ = {Time::time(), here};
    OnlineCamp::move(here.x, here.y);
}

void Player::onMapTouch(engine::Vec2 screen) {
    if (map->isBattle() || !mapTouchEnabled) return;
    const MapPoint point = map->screenToMap(screen);
    const Ref<Tile> target = map->mapToTile(point);
    // The mark is made only once a walk has started, and after go, because any stop made while the
    // walk begins would remove it.
    if (target && target->getWalkable(walkLevel) && go(point.x, point.y)) createMoveMark(target);
}

void Player::createMoveMark(const Ref<Tile>& target) {
    removeMoveMark();
    moveMark = make<Effect>();
    moveMark->load("tap_arrow");
    moveMark->alwaysVisible = true;
    const MapPoint center = map->tileToMap(target);
    moveMark->display(map.lock(), center.x, center.y);
}

void Player::removeMoveMark() {
    // The member is emptied before the effect leaves its parent, so a repeated call finds nothing
    // to remove.
    if (moveMark) std::exchange(moveMark, nullptr)->removeFromParent();
}
