// How a monster wakes, notices the party and starts a battle.
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/mission/info_mission.h"
#include "runtime/global.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_utils.h"
#include "world/story/drama_manager.h"
#include "world/unit/monster.h"
#include "world/unit/team_manager.h"

namespace {

constexpr double kAlarmFrames = 30;
constexpr int kFirstFightTrigger = 2;
constexpr int kFirstOfSeveralFights = 2;
constexpr int kOnlyFight = 3;

// One tile that cannot be walked or has a full border blocks the line. An empty line counts as
// clear.
bool isClear(const TileList& line) {
    return std::ranges::none_of(line,
                                [](const Ref<Tile>& tile) { return tile->getWalk() > 0 || tile->getBorderFull(); });
}

}

Ref<Tile> Monster::nearestTile(const TileList& tiles, const Tile& to) {
    const auto nearest = std::ranges::min_element(
        tiles, {}, [&](const Ref<Tile>& tile) { return std::hypot(tile->x - to.x, tile->y - to.y); });
    return nearest == tiles.end() ? nullptr : *nearest;
}

void Monster::showAlarm() {
    addLastingEffect("effect_tanhao", kAlarmFrames);
}

void Monster::retile() {
    // The base class may change `tile`; if it stays the same, the watch and the waking are left
    // alone.
    const Ref<Tile> before = tile;
    CombatUnit::retile();
    if (tile == before || !tile) return;

    // The square reaches `warn` tiles beyond the body on each side: size 1 and `warn` 2 give a
    // side of 5, starting two tiles left and up.
    const int side = size + 2 * warn;
    watch(TileRect{tile->x - warn, tile->y - warn, side, side});
    if (tile->getVisible()) {
        wake();
        // A hero noticed earlier may come into plain sight by this move, so the check does not
        // wait for the hero to step.
        if (!waitsToBeChallenged()) checkBattle();
    } else {
        sleep();
    }
    // Last, because it may kill the monster. `die` drops the watch, and a `watch` after that would
    // put listeners back for a dead monster.
    if (isTD()) tdCheckRetile();
}

void Monster::removeFromMap() {
    // The listeners are found through `map`, so they go before the base class takes the unit off
    // it.
    watch(std::nullopt);
    CombatUnit::removeFromMap();
}

void Monster::watch(std::optional<TileRect> square) {
    // Stores the new square and compares it with the old, so tiles in both keep their listener. A
    // 5 by 5 square moved one column drops 5 tiles and adds 5.
    const auto change = MapUtils::compareRect(square, std::exchange(watched_, square));
    for (const TilePos& left : change.removed) unlistenTile(left.x, left.y);
    for (const TilePos& entered : change.added) listenTile(entered.x, entered.y);
}

void Monster::listenTile(int column, int row) {
    // The square may reach past the map's edge; places without a tile are skipped.
    if (Tile* watched = map ? map->tileAt(column, row) : nullptr) watched->addUnitChangeListener(this, onUnitNear_);
}

void Monster::unlistenTile(int column, int row) {
    if (Tile* watched = map ? map->tileAt(column, row) : nullptr) watched->removeUnitChangeListener(this, onUnitNear_);
}

void Monster::onTileUnitChanged(const Ref<Unit>& unit, bool added) {
    // Steps taken during a battle are ignored, and so are units other than heroes.
    if (!map || map->isBattle() || !patrolData || unit->type != UnitType::kHero) return;
    if (const auto hero = unit.as<CombatUnit>(); !hero || hero->isDead()) return;
    patrolData->target = added ? unit : nullptr;
    if (added && !waitsToBeChallenged()) checkBattle();
}

void Monster::wake() {
    // A repeated call does nothing, so `kWake` is raised once for each change from sleep.
    if (std::exchange(waking, true)) return;
    waitForPatrol(true);
    if (!isDead()) raise(kWake);
}

void Monster::sleep() {
    if (!std::exchange(waking, false)) return;
    stopPatrolWaiting();
    if (!isDead()) raise(kSleep);
}

bool Monster::waitsToBeChallenged() const {
    // Holds back just the checks that the monster makes by itself; a direct `checkBattle` still
    // goes through. The `negative` flag refuses both.
    return data && data.integer("is_negative") == 1;
}

bool Monster::mayStartBattle(bool fromRing) const {
    if (!TeamManager::ready || isDead() || negative || noCheckBattle || !tile || map->isBattle()) return false;
    if (global.ignore || WarMachine::locked() || isTD()) return false;
    // The event pack is required here because `triggerFirstFight` and `startBattle` read the event
    // through it.
    return (fromRing || InfoDungeon::getSneakPoint() <= 0) && eventPack;
}

void Monster::checkBattle(const Ref<Unit>& target, bool fromRing) {
    if (!mayStartBattle(fromRing)) return;
    // A target passed in comes first. Otherwise it is the hero last noticed, who may be gone by
    // now, hence the null test below.
    const Ref<Unit> seen = target || !patrolData ? target : patrolData->target.lock();
    if (!seen || !seen->tile) return;
    const TileList line = MapUtils::getLos(*map.lock(), *tile, *seen->tile);
    if (!isClear(line)) return;

    triggerFirstFight();
    if (!noCheckBattle) startBattle(line); // its story may have switched the checks off
}

void Monster::triggerFirstFight() const {
    const auto fights = InfoDungeon::getEventTimes("monster");
    // Once any fight of this dungeon is finished, the story trigger stays silent.
    if (fights.finished > 0) return;
    const MapEvent& event = *eventPack->eventData;
    // The middle of the event's area: x 10 and width 3 give 11. If the map has no tile there, the
    // monster's own tile stands in.
    const Ref<Tile> middle = map->getTile(event.x + (event.w - 1) / 2, event.y + (event.h - 1) / 2);
    const Tile& place = middle ? *middle : *tile;
    InfoMission::trigger(fights.total == 1 ? kOnlyFight : kFirstOfSeveralFights, kFirstFightTrigger, {place.x, place.y},
                         event.index);
}

void Monster::startBattle(const TileList& line) {
    if ((Player::current && Player::current->isGoDirectionLocked()) || !eventPack) return;
    const Value keys = eventInfo();
    // A rushing monster shows its alarm in `rushIn`, at the moment it leaps, so it is not shown
    // here too.
    if (!keys.has("rush_type")) showAlarm();
    stopSection();
    stopPatrolWaiting();
    const Ref<Tile> center = battleCenter(line);
    // The drama is started before the battle is announced.
    if (keys.has("battle_drama_pre")) DramaManager::start(keys["battle_drama_pre"].text());
    raise(kBattleStart, BattleStartNotice{refOf(this), center, eventPack->eventData, eventPack});
}

/// The middle of the line, unless the map names places for this battle.
Ref<Tile> Monster::battleCenter(const TileList& line) const {
    // An even count takes the earlier of the two middle tiles: 7 tiles give index 3, 6 tiles give
    // index 2.
    const Ref<Tile> middle = checkedAt(line, (std::ssize(line) - 1) / 2);
    TileList named;
    for (const MapEventRef& place : MapEventManager::findLinkAllOrStack(eventPack->eventData, "battle-center")) {
        if (const auto spot = map->getTile(place->x, place->y)) named.push_back(spot);
    }
    // Among several named places, the one closest to the middle of the line wins.
    return named.empty() ? middle : nearestTile(named, *middle);
}
