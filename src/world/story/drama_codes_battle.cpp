#include "model/drop/reward_info.h"
#include "model/mission/info_mission.h"
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/story/drama_code.h"
#include "world/story/drama_manager.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace DramaManager {
namespace {

constexpr int kMaxSeed = 65535;
constexpr double kVictorySlowMotion = 0.5;
constexpr char kPauseTag[] = "drama_battle-pause";

MapEventRef eventAt(const Args& args, std::size_t index, const std::string& tag) {
    const TilePos tile = args.tilePosition(index);
    const MapEventRef event = MapEventManager::getEventByTile(tile.x, tile.y, tag);
    if (!event) throw Unresolved{fmt::format("a {} event at {}", tag, args.text(index))};
    return event;
}

/// The script waits, without its curtain, until the battle is over; that may be one that is running already.
void fight(const Ref<Tile>& center, const MapEventRef& event, const BattleParams& params = {}) {
    if (!Player::current) throw Unresolved{"the player"};
    const Resume resume = wait();
    showCurtain(false);
    theMap()->prepareBattle(center, event, {}, params);
    onNextEvent(WarMachine::kBattleOverDrama, [resume] {
        showCurtain(true);
        resume();
    });
}

void fightAround(const Ref<Tile>& center) {
    const auto bare = make<MapEvent>();
    bare->seed = Unseeded::nextInt(1, kMaxSeed);
    fight(center, bare);
}

void fightBetween(const Args& args) {
    fightAround(MapUtils::getBattleCenter(args.unitTile(0), args.unitTile(1)));
}

void fightNewGroup(const Args& args) {
    const auto center = args.tile(0);
    const int id = args.integer(1);
    const MapEventRef event =
        args.has(2) ? eventAt(args, 2, "monster") : MapEventManager::getEventByIndex(getPresetEventID().value_or(0));
    if (!event || !event->monsterGroupID || !Player::current) throw Unresolved{"an event with monsters to fight"};

    // The staged fight takes the place of the event's own: its standing pack leaves, or both would fight and drop
    // where the server holds the loot of one.
    const int standingID = *event->monsterGroupID;
    MapEventManager::clearMonsterSet(event);
    for (const auto& monster : Monster::getGroup(standingID)) monster->removeFromParent();

    event->info = fmt::format("id={}", id);
    const MonsterSetRef pack = MapEventManager::makeMonsterSet(event, id, true);
    ++MapEventManager::monsterSetIndex;
    // The story reports its own event when it ends; a pack that joined the fight has died with its loot on the
    // ground, and is reported as after any fight, or the server would hold that loot back.
    const auto onBattleWin = [event](const Callback<void()>& onSent) {
        MapEffect::bulletTime("WarMachine_over", kVictorySlowMotion);
        WarMachine::killAllMonster(event);
        WarMachine::sendJoinedOver(onSent, event);
    };
    fight(center, event, {.id = id, .pack = pack, .random = make<Random>(event->seed), .onBattleWin = onBattleWin});
}

void joinBattle(const Args& args) {
    const auto unit = args.unit<CombatUnit>(0);
    if (unit->type == UnitType::kMonster) WarMachine::addUnit(unit, WarMachine::kEnemyCamp, "DramaManager");
    if (unit->type == UnitType::kHero) WarMachine::addUnit(unit, WarMachine::kOwnCamp, "DramaManager");
}

void regroupAfterBattle(const Args&) {
    if (!Player::current) return;
    WarMachine::normalSpeed();
    TeamManager::regroup([resume = wait()] {
        WarMachine::unlockMap();
        resume();
    });
}

/// The new monsters take the old group's id and, if the mission is to report the fight, its loot.
void replaceBattle(const Args& args) {
    const MapEventRef event = eventAt(args, 0, "monster");
    const int newID = args.integer(1);
    const bool isMissionBattle = args.isOn(2);
    if (!event->monsterGroupID) throw Unresolved{"an event without monsters"};
    const int keptID = *event->monsterGroupID;

    event->fin = 1;
    const std::vector<MonsterSetRef> cleared = MapEventManager::clearMonsterSet(event);
    const MonsterSetRef kept = cleared.empty() ? nullptr : cleared.front();
    // The waves are filed under the group's id, so the old loot must be read before the new set is made.
    std::optional<std::vector<rewardInfo>> oldLoot;
    if (isMissionBattle && kept) oldLoot = MapEventManager::getMonsterGroupDrop(keptID, kept);
    for (const auto& monster : Monster::getGroup(keptID)) monster->removeFromParent();

    event->info = fmt::format("id={}", newID);
    MapEventManager::makeMonsterSet(event, keptID, true);
    InfoMission::setDramaBattle(isMissionBattle ? std::optional(event->index) : std::nullopt);
    if (oldLoot) WarMachine::setReplacedBattle(event, std::move(oldLoot));
}

void killMonstersOf(std::optional<int> eventIndex) {
    for (const auto& monster : Monster::getAllMonster()) {
        if (monster->eventPack && monster->eventPack->eventData->index == eventIndex) monster->die();
    }
}

void setUndeadable(const Args& args) {
    const auto unit = args.unit<CombatUnit>(0);
    if (!unit->isHero()) unit->setUndeadable(args.isOn(1));
}

void removeAllMonsters(const Args&) {
    for (const auto& monster : ClipOnMap::getUnitList({UnitType::kMonster})) monster->removeFromParent();
}

void finishEvents(const Args& args) {
    for (const MapEventRef& event : MapEventManager::getEventByTagArray(args.text(0))) event->fin = 1;
}

void disableTrigger(const Args& args) {
    const TilePos tile = args.tilePosition(1);
    const MapEventRef trigger = MapEventManager::getTileTrigger(tile.x, tile.y, args.text(2));
    if (!trigger) throw Unresolved{"the trigger " + args.text(2)};
    trigger->disabled = args.isOn(0);
}

constexpr Code kCodes[] = {
    {"battle-start-center", [](const Args& args) { fightAround(args.tile(0)); }, OnSkip::kStop},
    {"battle-start-between", fightBetween, OnSkip::kStop},
    {"battle-start-create-id", fightNewGroup, OnSkip::kStop},
    {"unit-towar", joinBattle},
    {"battle-next-no-lose", [](const Args&) { WarMachine::setNextNoLose(true); }},
    {"battle-pause", [](const Args&) { MapFrameManager::pause(kPauseTag); }},
    {"battle-resume", [](const Args&) { MapFrameManager::resume(kPauseTag); }},
    {"battle-off", [](const Args&) { theMap()->battleOff(); }},
    {"battle-off-regroup", regroupAfterBattle},
    {"replace-battle", replaceBattle},
    {"kill-monster-event", [](const Args&) { killMonstersOf(getPresetEventID()); }},
    {"kill-monster-event-at", [](const Args& args) { killMonstersOf(eventAt(args, 0, "monster")->index); }},
    {"check_battle", [](const Args& args) { Monster::noCheckBattle = !args.isOn(0); }},
    {"unit-undeadable", setUndeadable},
    {"unit-none-drop", [](const Args& args) { args.unit<CombatUnit>(0)->noneDropItem = true; }},
    {"refill-unit", [](const Args& args) { args.unit<CombatUnit>(0)->refill(); }},
    {"refill-team", [](const Args&) { TeamManager::refillAll(); }},
    {"remove-all-monster", removeAllMonsters},
    {"fin-event-tag", finishEvents},
    {"map-event-trigger-disable", disableTrigger},
    {"map-event-active", [](const Args& args) { MapEventManager::active(eventAt(args, 0, args.text(1))); }},
    {"quest-accept", ignore},
    {"quest-finish", ignore},
    {"to-big-map", ignore},
    {"set_item_carry", ignore},
};

}

std::span<const Code> battleCodes() {
    return kCodes;
}

}
