/*
 * Brings monsters into a battle in two ways: as groups that come one wave after another, and from
 * spawners that keep refilling the field until their stop rule holds. The groups, the time of the
 * next wave, the starting class and the spawners are shared by the whole file and cleared together
 * by resetWaves. A wave starts in runWaveTimer when its time comes, and awaitNextWave can bring
 * that time forward. Spawners run on their own in runSpawners, and onSpawnLeft frees their places.
 */
#include "base/callback.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "world/battle/war_internal.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"

namespace WarMachine {
namespace {

/// From a cleared field to the next wave, at most.
constexpr int kBreatherFrames = 90;

/// The column "ever_battle_stop". With any other value a spawner never stops.
enum class StopRule { kWhenOthersAreGone = 1, kWhenStrongestHasFallen = 2 };

/// A source of monsters that keep arriving.
struct Spawner {
    StopRule stop{};
    MonsterSetRef pack;
    int drop = 0;
    // Kept as a cell and evaluated anew after each spawn.
    Cell wait_time;
    // The most of its monsters that may be alive at once.
    int max = 0;
    double timeCount = 0; ///< the frame of the next spawn, at the earliest
    Random random;
    std::set<int> living; ///< by unit id
    // Once set, it stays set until the spawners are cleared.
    bool over = false;
};

/// The enemies that came from no spawner.
struct Regulars {
    int count = 0;
    int maxClass = 0;
};

std::vector<int> monsterGroups;
// The battle frame of the next wave; while absent, runWaveTimer does nothing.
std::optional<double> nextWaveTime;
int startMaxClass = 0;
std::vector<Spawner> everMonsterGroups;

// An enemy is regular if no spawner lists its id as living. With none left, both the count and
// maxClass are 0.
Regulars countRegulars() {
    Regulars regulars;
    for (const Ref<CombatUnit>& unit : getUnits()) {
        const auto spawnedIt = [&](const Spawner& spawner) { return spawner.living.contains(unit->id); };
        if (unit->battleData.camp != kEnemyCamp || std::ranges::any_of(everMonsterGroups, spawnedIt)) continue;
        ++regulars.count;
        regulars.maxClass = std::max(regulars.maxClass, unit->data.integer("class"));
    }
    return regulars;
}

bool hasRunDry(StopRule rule, const Regulars& regulars) {
    // With a starting class of 3, the second rule holds once the strongest regular enemy is of
    // class 2 or lower, or none is left.
    return (rule == StopRule::kWhenOthersAreGone && regulars.count == 0) ||
           (rule == StopRule::kWhenStrongestHasFallen && regulars.maxClass < startMaxClass);
}

void spawn(Spawner& spawner) {
    const Ref<Monster> monster = MapEventManager::makeEverMonster(spawner.drop, spawner.random, spawner.pack);
    // The time is left unchanged, so the spawner tries again on the next run.
    if (!monster) return;
    monster->noneDropItem = true;
    spawner.living.insert(monster->id);
    // Counted from the actual spawn, not from the time it was due: a spawn at frame 200 with a
    // wait of 60 allows the next at 260.
    spawner.timeCount = frame() + SheetUtil::getNumber(spawner.wait_time).value_or(0);
    monster->bornEffect();
}

}

// The "win_type" text is a type, optionally followed by a colon and a number. The number is read
// only for kSurvive, and one that can't be parsed becomes 0. Without an id, a row or a type, the
// default rule applies.
internal::WinRule internal::winRuleOf(const BattleParams& params) {
    const Row row = params.id ? CsvParser::getCsvData("monster_create", *params.id) : Row();
    if (!row || !row.isSet("win_type")) return {};
    const std::vector<std::string> parts = StringUtil::split(row.text("win_type"), ":");
    WinRule rule{.type = Cell::parse(parts.at(0)).integer()};
    if (rule.type == WinType::kSurvive && parts.size() > 1) rule.param = toNumber(parts[1]).value_or(0);
    return rule;
}

void internal::resetWaves() {
    monsterGroups.clear();
    nextWaveTime.reset();
    startMaxClass = 0;
    everMonsterGroups.clear();
    internal::state().waitingForNextWave = false;
}

// The groups must be stored first, since both the wave list and the highest class are worked out
// from them.
void setGroups(std::vector<int> groupIDs, const BattleParams& params) {
    monsterGroups = std::move(groupIDs);
    onWaveListChange();
    const internal::WinRule rule = internal::winRuleOf(params);
    startMaxClass = MapEventManager::getMaxCLass(monsterGroups);
    ports::openBattleStart(startMaxClass, rule.type, rule.param);
}

void onWaveListChange() {
    const std::vector<WaveListEntry> upcoming = MapEventManager::getWaveList(monsterGroups);
    ports::refreshWaveList(upcoming);
    // Cleared first, so that an empty list or a first entry without a time leaves no old timer
    // running. The entry's time counts from now: 600 at frame 300 means frame 900.
    nextWaveTime.reset();
    if (!upcoming.empty() && upcoming.front().time) nextWaveTime = frame() + *upcoming.front().time;
}

int getMaxClass() {
    return startMaxClass;
}

double getTimeLeft() {
    return winType() == WinType::kSurvive ? std::max(0.0, winParam() - frame()) : 0;
}

// Adds to the spawners already there. The start time is taken as a battle frame, not as a delay
// from this call.
void setEverGroups(const std::vector<EverGroup>& entries) {
    for (const EverGroup& entry : entries) {
        everMonsterGroups.push_back({.stop = StopRule(entry.stop.integer()),
                                     .pack = entry.pack,
                                     .drop = SheetUtil::getInteger(entry.drop),
                                     .wait_time = entry.wait_time,
                                     .max = SheetUtil::getInteger(entry.max),
                                     .timeCount = SheetUtil::getNumber(entry.start_time).value_or(0),
                                     .random = Random(entry.seed)});
    }
}

void internal::runSpawners() {
    std::optional<Regulars> regulars;
    for (Spawner& spawner : everMonsterGroups) {
        if (spawner.over || std::ssize(spawner.living) >= spawner.max || spawner.timeCount > frame()) continue;
        // Counted at most once per call, and only if some spawner is due and has room. The result
        // holds for the later spawners too, because monsters spawned meanwhile are not regulars.
        if (!regulars) regulars = countRegulars();
        spawner.over = hasRunDry(spawner.stop, *regulars);
        if (!spawner.over) spawn(spawner);
    }
}

void internal::onSpawnLeft(const CombatUnit& unit) {
    for (Spawner& spawner : everMonsterGroups) spawner.living.erase(unit.id);
}

void internal::runWaveTimer() {
    if (!nextWaveTime || frame() < *nextWaveTime) return;
    bool& waiting = internal::state().waitingForNextWave;
    // If awaitNextWave has already prepared and announced this wave, doing so again is skipped;
    // the flag is then cleared for the one after.
    if (!waiting) {
        MapEventManager::prepareNextWave(monsterGroups);
        Alert::open(getSrcText("敌人突入"));
    }
    waiting = false;
    MapEventManager::startNextWave();
    onWaveListChange();
}

// True means that a wave is still to come, on repeated calls as well; false means that none could
// be prepared.
bool internal::awaitNextWave() {
    bool& waiting = internal::state().waitingForNextWave;
    if (waiting) return true;
    if (!MapEventManager::prepareNextWave(monsterGroups)) return false;
    waiting = true;
    const double latest = frame() + kBreatherFrames;
    // Only ever shortens the wait: at frame 1000, a wave due at 1050 keeps its time, while one due
    // at 2000, or without a time, comes at 1090.
    nextWaveTime = std::min(nextWaveTime.value_or(latest), latest);
    ports::prepareNextWave();
    Alert::open(getSrcText("下一波"));
    return true;
}

}
