#pragma once

#include "world/battle/battle_mode.h"
#include "world/battle/war_machine.h"

/// What the sources of `WarMachine` ask of one another. Each keeps its own state.
namespace WarMachine::internal {

inline constexpr int kLargestSeed = 65535;

/// The battle's own flags and figures, under the names by which `WarMachine` hands them out.
struct State {
    bool on = false;
    bool event_on = false;
    bool mapLocked = false;
    bool locked = false;
    bool isRetry = false;
    const BattleMode* mode = &MapBattle::kMode;
    int frame = 0;
    int preFrame = 0;
    int seed = 0;
    Ref<Random> random;
    std::optional<BattleParams> createParams;
    Done beforeUpdate;
    Done afterUpdate;
    bool log_on = false;
    double dmg_ratio = 1;
    double heal_ratio = 1;
    double shield_ratio = 1;
    int winType = WinType::kClearField;
    double winParam = 0;
    bool waitingForNextWave = false;
    std::optional<int> loseTimeout;
    bool noLose = false;
    bool noDropItem = false;
    double buffTime = 0;
};

// war_machine.cpp
/// The one state of the battle, for the module's own sources.
State& state();

/// The units of the camp that count toward a win or a loss.
int countedUnits(int camp);
/// One frame of the units: the wrap of the think turns, every unit's update, the removals, the next think turn.
void updateUnits();

// war_start.cpp
bool inOnlineStageRoom();
void sayAfterBattle();

// war_records.cpp
void startBenchmark();
void addUpdateTime(double seconds);

// war_check.cpp
void resetCheckSum();

// war_waves.cpp
struct WinRule {
    int type = WinType::kClearField;
    double param = 0;
};
WinRule winRuleOf(const BattleParams& params);
void resetWaves();
void runSpawners();
void runWaveTimer();
void onSpawnLeft(const CombatUnit& unit);
/// For a field that has been won: whether another wave is coming.
bool awaitNextWave();

// war_outcome.cpp
/// Also cuts off the reports that are under way.
void resetEvents();
bool isListedEvent(const MapEventRef& event);
void applyReplacedBattle();
void forgetReplacedBattle();
/// The lose test, and then the win test. True if no further frame is to run in this call.
bool testOutcome();

// war_drops.cpp
void resetDrops();
void resetServerDrops();
void resetFlyOut();
bool mayDropLoot(const Monster& monster);
void addServerDrop(int type, std::int64_t baseID);

// war_pets.cpp
void resetPets();
void activateReadyPets();
void dismissPets();

}
