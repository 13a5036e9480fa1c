/*
 * Holds the battle's state and its roster, and advances both frame by frame. `update` turns a tick
 * into whole frames, and `runFrames` plays each one: hook, units, spawners, wave timer, outcome,
 * hook. Units enter through `addUnit` and leave through `removeUnit`, which queues them;
 * `updateUnits` strikes them off after its walk. The module's other sources share `State` through
 * `internal::state`, while the roster stays private here. `ready` must come before the first
 * `addUnit`, which draws from the generator and writes to the digest that `ready` renews.
 */
#include "base/callback.h"
#include "engine/clock.h"
#include "model/battle/dmg_count.h"
#include "model/dungeon/dungeon_where.h"
#include "model/mission/info_mission.h"
#include "model/modao/info_modao.h"
#include "model/online/online_camp.h"
#include "proto/hero.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "world/battle/modao.h"
#include "world/battle/war_internal.h"
#include "world/battle/war_testing.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"
#include "world/unit/monster.h"
#include "world/unit/team_manager.h"

namespace WarMachine {
namespace {

/// Two frozen units are released more than this many frames apart.
constexpr int kThawInterval = 30;

struct Camp {
    // Units without a body are not listed here, though they do stand in `unitStack`.
    Units units;
    int count = 0; ///< of those that count toward a win or a loss
};

/// Who is in the battle.
struct Roster {
    std::array<Camp, 2> campStack;
    Units unitStack; ///< in the order of their updates
    Units readyToRemoveStack;
    // Counted from 1. One past the end is the slot in which a frozen unit may think.
    int updateIndex = 1; ///< whose turn it is to think
    Units thinkFreezeArray;
    // The frame of the last release; 0 at first, so the first release comes at frame 31 or later.
    int thinkFreezeTime = 0;
};

// Its address also serves as the owner under which the battle's loop is stopped.
internal::State state;
Roster roster;
Units summonedStack;
std::optional<TileSet> area;
TileList borderTiles;

Camp& campOf(int camp) {
    return checkedAt(roster.campStack, camp - 1);
}

int sizeOf(const Units& units) {
    return static_cast<int>(units.size());
}

void eraseFirst(Units& units, const CombatUnit& unit) {
    const auto found = std::ranges::find(units, &unit, &Ref<CombatUnit>::get);
    if (found != units.end()) units.erase(found);
}

/// Takes the unit out of the list and renumbers those behind it. False if it does not stand at its number there.
bool takeOut(Units& units, const Ref<CombatUnit>& unit, int BattleData::* number) {
    // `number` picks which numbering is meant, `allIndex` or `index`. With A1, B2, C3, taking out
    // B makes C number 2, while B keeps its own 2, which `processRemovals` still reads.
    const int place = unit->battleData.*number;
    if (place < 1 || place > sizeOf(units) || checkedAt(units, place - 1) != unit) return false;
    for (auto later = units.erase(units.begin() + (place - 1)); later != units.end(); ++later) {
        --((*later)->battleData.*number);
    }
    return true;
}

void processRemovals() {
    for (const Ref<CombatUnit>& unit : std::exchange(roster.readyToRemoveStack, {})) {
        // A unit queued twice is struck off once: the second time its old place is empty or holds
        // another unit.
        if (!takeOut(roster.unitStack, unit, &BattleData::allIndex)) continue;
        Camp& camp = campOf(unit->battleData.camp);
        if (takeOut(camp.units, unit, &BattleData::index) && !unit->noCount) --camp.count;
        eraseFirst(roster.thinkFreezeArray, *unit);
        // Those behind have moved up, so the turn moves with them. If unit 4 has just thought and
        // unit 2 leaves, the index falls to 3; `updateUnits` then raises it to 4, where the former
        // unit 5 now stands.
        if (unit->battleData.allIndex < roster.updateIndex) roster.updateIndex = std::max(1, roster.updateIndex - 1);
    }
}

/// Gives the first frozen unit a turn to think, if one is due.
bool thawOne() {
    // After a release at frame 100 the next can come at 131.
    if (roster.thinkFreezeArray.empty() || state.frame - roster.thinkFreezeTime <= kThawInterval) return false;
    const Ref<CombatUnit> unit = roster.thinkFreezeArray.front();
    // Taken off the list before its update, so that if it is frozen again meanwhile, it queues at
    // the end.
    roster.thinkFreezeArray.erase(roster.thinkFreezeArray.begin());
    unit->thinkFreezed = false;
    roster.thinkFreezeTime = state.frame;
    unit->battleUpdate(true);
    return true;
}

// Leaves early once the battle is decided; the remaining frames of the tick are then not played.
void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
        ++state.frame;
        state.beforeUpdate();
        // What the hook plays may end the battle.
        if (!state.on) return;
        internal::updateUnits();
        internal::runSpawners();
        internal::runWaveTimer();
        // The core challenge ends its battles itself.
        if (InfoDungeon::getType() != RunType::CORE && internal::testOutcome()) return;
        state.afterUpdate();
    }
}

void stopUpdates() {
    MapFrameManager::stopLoop(&state, &update);
}

void releaseUnits() {
    // Set before the loops, so that it covers both calls on each unit.
    const MapSwitch keepHealth(TeamManager::heroHPLocked, true);
    for (const int camp : {kOwnCamp, kEnemyCamp}) {
        // Walks a copy, since the calls may change the camp's own list.
        for (const Ref<CombatUnit>& unit : Units(campOf(camp).units)) {
            unit->onBattleOver();
            unit->resetBattle();
        }
    }
}

/// The resets, and what each of them forgets.
enum Reset : unsigned {
    kReady = 1U << 0U,   ///< before a battle is set up
    kClear = 1U << 1U,   ///< on a scene's exit, at a retry, before a skill test
    kOnScene = 1U << 2U, ///< on a scene's exit, after `clear`
};
// One row of the table: the resets that run it, as a mask, and the action.
struct Forgotten {
    unsigned by;
    void (*forget)();
};
// clang-format off
constexpr Forgotten kForgotten[] = {
    {kReady | kClear,    [] { roster = {}; }},
    {kReady | kOnScene,  [] { summonedStack.clear(); }},
    {kOnScene,           [] { area.reset(); borderTiles.clear(); }},
    {kReady | kClear,    internal::resetEvents},
    {kReady | kOnScene,  internal::resetDrops},
    {kClear,             internal::resetServerDrops},
    {kOnScene,           internal::resetFlyOut},
    {kReady | kOnScene,  internal::resetPets},
    {kReady | kOnScene,  internal::resetWaves},
    {kReady,             internal::resetCheckSum},
    {kClear,             internal::forgetReplacedBattle},
    {kClear,             [] { state.waitingForNextWave = false; }},
    {kClear,             [] { state.on = false; state.frame = 0; state.locked = false; }},
    {kClear,             [] { state.beforeUpdate = {}; state.afterUpdate = {}; state.createParams.reset(); }},
    {kClear,             [] { state.dmg_ratio = state.heal_ratio = state.shield_ratio = 1; }},
    {kClear,             [] { state.mode = &MapBattle::kMode; }},
    {kClear,             InfoMission::clearDramaBattle},
    {kOnScene,           [] { Modao::current.reset(); }},
    {kClear | kOnScene,  unlockMap},
    {kClear | kOnScene,  [] { state.isRetry = false; }},
    {kClear,             [] { state.loseTimeout.reset(); }},
    {kClear,             CombatUnit::clearIndex},
};
// clang-format on

void forget(Reset reset) {
    // Rows run from top to bottom. For `kReady`, which is 1, a row marked `kReady | kClear`, which
    // is 3, runs since 3 & 1 is not 0; for `kOnScene`, which is 4, it is skipped.
    for (const Forgotten& row : kForgotten) {
        if ((row.by & reset) != 0) row.forget();
    }
}

}

internal::State& internal::state() {
    // Qualified, because plain `state` would name this function here and not the variable.
    return WarMachine::state;
}

int internal::countedUnits(int camp) {
    return campOf(camp).count;
}

void internal::updateUnits() {
    // With three units, frames give the turn to 1, 2 and 3. The fourth goes to a frozen unit if
    // one is due, and the index stays past the end so that no other thinks; otherwise it wraps and
    // unit 1 thinks in that same frame.
    if (roster.updateIndex > sizeOf(roster.unitStack) && !thawOne()) roster.updateIndex = 1;
    // Whoever joins meanwhile waits for the next frame.
    const int present = sizeOf(roster.unitStack);
    // The size is read again at each step because an update may empty the roster, for instance
    // through `clear`.
    for (int place = 1; place <= std::min(present, sizeOf(roster.unitStack)); ++place) {
        // A reference of its own keeps the unit alive through its update, whatever happens to the
        // list.
        const Ref<CombatUnit> unit = checkedAt(roster.unitStack, place - 1);
        unit->battleUpdate(place == roster.updateIndex);
    }
    // After the walk, as striking a unit off renumbers those behind it and the loop would skip
    // one.
    processRemovals();
    ++roster.updateIndex;
}

void ready(int battleSeed) {
    // Forgetting comes first: it clears the roster and the digest, which the units joining next
    // will fill.
    forget(kReady);
    state.seed = battleSeed;
    reseed(battleSeed);
}

void reseed(int battleSeed) {
    // This replaces the generator object, so a reference obtained earlier from `random()` must not
    // be kept across it.
    state.random = make<Random>(battleSeed);
}

void setAreaTileMap(const TileList& tiles) {
    area = TileSet(MapUtils::tileMapToArr(TileSet(tiles)));
}

void setBorderTiles(TileList tiles) {
    borderTiles = std::move(tiles);
}

void removeBorderTile(const Tile& tile) {
    const auto found = std::ranges::find(borderTiles, &tile, &Ref<Tile>::get);
    if (found != borderTiles.end()) borderTiles.erase(found);
}

void addUnit(const Ref<CombatUnit>& unit, int camp, std::string_view tag, bool noCount) {
    Camp& joined = campOf(camp);
    // Refused before anything is drawn or recorded, so a repeated call does not shift the seeds of
    // the units after it. Units without a body are not in the camp's list and are not tested.
    if (!unit->noEntity && std::ranges::count(joined.units, unit) > 0) {
        Log::warn("WarMachine.addUnit 重复添加 {}", tag);
        return;
    }
    unit->battleData.camp = camp;
    unit->noCount = noCount;
    if (!unit->noEntity) {
        joined.units.push_back(unit);
        if (!noCount) ++joined.count;
        // Set after the push, so the first unit of a camp gets number 1.
        unit->battleData.index = sizeOf(joined.units);
    }
    roster.unitStack.push_back(unit);
    unit->battleData.allIndex = sizeOf(roster.unitStack);
    // Needs the camp and `allIndex` set above, since the digest takes both. It stands before
    // `onBattleStart`, so it records the unit as it enters.
    addCheckSum(*unit);
    // Bodiless units take a draw too, so they count in the order of joining.
    unit->onBattleStart(state.random->getInt(1, internal::kLargestSeed));
    if (unit->eventPack) addEventData(unit->eventPack->eventData);
    // Last, so that listeners find the unit numbered, recorded and started.
    notify::dispatch(addUnitSignal(camp), unit);
}

void addSummoned(const Ref<CombatUnit>& unit, const Caster& caster, bool noCount) {
    summonedStack.push_back(unit);
    addUnit(unit, caster.casterBattleData().camp, "summoned", noCount);
}

LoopId startLoop(LoopOwner owner, const LoopFunction& function) {
    return MapFrameManager::startLoop(owner, function);
}

void setBeforeUpdate(Done hook) {
    state.beforeUpdate = std::move(hook);
}

void setAfterUpdate(Done hook) {
    state.afterUpdate = std::move(hook);
}

void setRatios(double dmg, double heal, double shield) {
    state.dmg_ratio = dmg;
    state.heal_ratio = heal;
    state.shield_ratio = shield;
}

void update(const Tick& tick) {
    if (state.isRetry) return;
    // Developer mode plays the same frames and merely times them.
    if (!DEV_MODE) return runFrames(tick.sharp);
    const double began = engine::clock::monotonic();
    runFrames(tick.sharp);
    internal::addUpdateTime(engine::clock::monotonic() - began);
}

void removeUnit(const Ref<CombatUnit>& unit) {
    unit->onBattleOver();
    // Queued, not erased, since a unit may die in the middle of the walk in `updateUnits`.
    roster.readyToRemoveStack.push_back(unit);
    const int camp = unit->battleData.camp;
    // Camp 0 is left out because `removeUnitSignal` treats whatever is not the own camp as the
    // enemy's.
    if (!unit->noEntity && camp != 0) notify::dispatch(removeUnitSignal(camp), unit);
    internal::onSpawnLeft(*unit);
    if (const auto monster = unit.as<Monster>()) onMonsterDie(*monster);
}

void removeSummoned(const CombatUnit& unit) {
    eraseFirst(summonedStack, unit);
}

void addToFreezeArray(const Ref<CombatUnit>& unit) {
    roster.thinkFreezeArray.push_back(unit);
}

void onHpChange(CombatUnit& unit, double hp, double offset, bool fromOnline) {
    unit.reinitSkills();
    // Recorded before the online test, so changes that arrive from other players enter the digest
    // too.
    addCheckSum(unit, hp, offset);
    // A change that came from online is not uploaded again, or it would go back and forth.
    if (fromOnline || !internal::inOnlineStageRoom()) return;
    if (const auto* monster = dynamic_cast<Monster*>(&unit); monster && monster->onlineAnchor) {
        const OnlineAnchor& anchor = *monster->onlineAnchor;
        // A monster sends the change and a hero the resulting health. A monster without an anchor
        // sends nothing.
        OnlineCamp::uploadMonsterHp(anchor.map_index, anchor.event_index, anchor.index, offset);
    } else if (unit.type == UnitType::kHero) {
        // A cast to a reference throws if it fails, so whatever has the type `kHero` must really
        // be a `Hero`.
        OnlineCamp::uploadHeroHp(toInteger(dynamic_cast<Hero&>(unit).info->pos), hp, false);
    }
}

void over() {
    InfoModao::battleOver();
    // The loop stops and `on` falls before the units are released, so what their release sets off
    // sees a battle that has ended. The roster itself is kept until `ready` or `clear`.
    stopUpdates();
    MapFrameManager::setMode(FrameLooper::MODE::NORMAL);
    normalSpeed(true);
    state.on = false;
    releaseUnits();
    // Done before `kOver`, so its listeners can read the length: a battle that ends in frame 900
    // leaves `frame()` at 0 and `preFrame()` at 900.
    state.preFrame = std::exchange(state.frame, 0);
    notify::dispatch(WarMachine::kOver);
    if (global.tongji) {
        ports::stopDamageCount();
        DmgCount::refreshAdvUI();
    }
    if (!InfoMission::isDramaBattle) internal::sayAfterBattle();
}

void normalSpeed(bool doStop) {
    for (const Ref<Hero>& member : TeamManager::getTeam()) {
        member->speed = Player::normalSpeed;
        if (doStop) member->stop();
    }
}

void cleanSummoned() {
    // The list is emptied first, as a death may call `removeSummoned`, which would erase from it
    // during the walk.
    for (const Ref<CombatUnit>& unit : std::exchange(summonedStack, {})) unit->die();
}

void clean() {
    cleanSummoned();
    internal::dismissPets();
    Tile::clearAssetsByName("warning");
    // The border tiles stay; they go with the scene.
    area.reset();
}

void clear() {
    forget(kClear);
}

// Clears little by itself: the roster and the mode last until `clear`, and `isRetry` makes
// `update` return at once until then.
void clearOnRetry() {
    unlockMap();
    state.isRetry = true;
    stopUpdates();
}

void clearOnScene() {
    forget(kOnScene);
}

void unlockMap() {
    // `locked` is a separate flag and is not touched here.
    state.event_on = false;
    state.mapLocked = false;
}

void addBuffTime(double seconds) {
    state.buffTime += seconds;
}

void setLoseTimeout(int atFrame) {
    state.loseTimeout = atFrame;
}

void clearLoseTimeout() {
    state.loseTimeout.reset();
}

void setNextNoLose(bool value) {
    state.noLose = value;
}

// clang-format off
bool on() { return state.on; }
bool event_on() { return state.event_on; }
bool mapLocked() { return state.mapLocked; }
bool locked() { return state.locked; }
bool isRetry() { return state.isRetry; }
const BattleMode& mode() { return *state.mode; }
// Modes are told apart by address, so a copy of `kMode` would not be recognized.
bool isArena() { return state.mode == &ArenaBattle::kMode; }
bool isTD() { return state.mode == &TowerDefence::kMode; }
int frame() { return state.frame; }
int preFrame() { return state.preFrame; }
int seed() { return state.seed; }
// Needs an earlier `ready` or `reseed`; until then there is no generator to refer to.
Random& random() { return *state.random; }
const std::optional<BattleParams>& createParams() { return state.createParams; }
bool log_on() { return state.log_on; }
double dmg_ratio() { return state.dmg_ratio; }
double heal_ratio() { return state.heal_ratio; }
double shield_ratio() { return state.shield_ratio; }
int winType() { return state.winType; }
double winParam() { return state.winParam; }
bool waitingForNextWave() { return state.waitingForNextWave; }
std::optional<int> loseTimeout() { return state.loseTimeout; }
bool noLose() { return state.noLose; }
bool noDropItem() { return state.noDropItem; }
double buffTime() { return state.buffTime; }
// clang-format on

void testing::set(const Settings& settings) {
    // Fields left absent keep their value. Setting `on` changes the flag alone and starts no loop.
    if (settings.on) state.on = *settings.on;
    if (settings.locked) state.locked = *settings.locked;
    if (settings.frame) state.frame = *settings.frame;
    if (settings.shield_ratio) state.shield_ratio = *settings.shield_ratio;
    if (settings.winType) state.winType = *settings.winType;
    if (settings.winParam) state.winParam = *settings.winParam;
}

const Units& getUnits() {
    return roster.unitStack;
}

const Units& getUnitsByCamp(int camp) {
    // An empty list that outlives the call, so that a reference can be returned for any number.
    static const Units nobody;
    return camp == kOwnCamp || camp == kEnemyCamp ? campOf(camp).units : nobody;
}

const TileSet* getAreaTileMap() {
    // Points into the stored area, so it does not outlast `clean` or a scene's exit.
    return area ? &*area : nullptr;
}

bool checkAreaTileMap(const Tile& tile) {
    // While no area is set, no tile is inside it.
    return area && area->contains(tile);
}

bool checkAreaTileMap(const Ref<Tile>& tile) {
    return tile && checkAreaTileMap(*tile);
}

bool checkAreaTileMap(std::string_view tag) {
    // The area is tested first, so the current map is not consulted when there is none.
    return area && checkAreaTileMap(Map::current->getTileByTag(tag));
}

const TileList& getBorderTiles() {
    return borderTiles;
}

Ref<Tile> getCenterTile() {
    return Map::current->battleCenterTile();
}

MapPoint getCenterPosition() {
    return Map::current->tileToMap(getCenterTile());
}

}
