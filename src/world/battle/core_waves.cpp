/*
 * Runs the waves as a state machine over `InfoCore::run()`. `update` acts on the state: WAIT leads
 * to `startNextWave`, FIGHT to `winWave` or `battleStop`, and RETRY_PAUSE back to the state whose
 * request failed. While a request or the buff pick is open the state is BUSY, and the callbacks
 * move it on. A won wave passes through `winWave`, `offerBuffs` and `goOn`, which returns it to
 * WAIT. The run ends in `battleStop`, when no hero stands or no wave is left.
 */
#include "world/battle/core_waves.h"

#include "model/core/info_core.h"
#include "rules/core_wave.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/ports/screens.h"
#include "runtime/time.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/monster_set.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"

#include <fmt/format.h>

namespace CoreWaves {
namespace {

using InfoCore::State;

constexpr char kPauseTag[] = "FRAME_core_reward";
constexpr char kCenterTag[] = "battle-center";
constexpr char kAnchorTag[] = "anchor";
constexpr double kWaveRest = 2;
constexpr double kRetryPause = 1;

/// The owner of the update on the scene's clock, and its loop.
int loopOwner = 0;
LoopId loop{};

InfoCore::Run& current() {
    return InfoCore::run();
}

std::int64_t week() {
    return current().record.week_id;
}

// `target` is the state whose turn in `update` sends the failed request again, so nothing of the
// request itself has to be kept.
void retryLater(State target) {
    current().retryTarget = target;
    current().state = State::RETRY_PAUSE;
    current().deadline = Time::now() + kRetryPause;
}

// The one way out of the reward step: after a pick, after a pick that failed to register, and when
// nothing is offered. It lifts the pause that `winWave` set under the same tag.
void goOn() {
    MapFrameManager::resume(kPauseTag);
    current().state = State::WAIT;
    current().deadline = Time::now() + kWaveRest;
}

/// The anchor's tiles column by column, those that exist and are free to walk on.
TileList freeTiles(const MapEvent& anchor) {
    // The order matters, as a spawn names its tile by its index in this list. For a 2 by 2 anchor
    // at (4, 7) it is (4, 7), (4, 8), (5, 7), (5, 8); if (4, 8) is blocked, index 1 becomes (5,
    // 7).
    TileList tiles;
    const Ref<Map> map = Map::current.lock();
    for (int dx = 0; dx < anchor.w; ++dx) {
        for (int dy = 0; dy < anchor.h; ++dy) {
            const Ref<Tile> tile = map->getTile(anchor.x + dx, anchor.y + dy);
            if (tile && tile->getWalk() == 0) tiles.push_back(tile);
        }
    }
    return tiles;
}

void makeMonster() {
    const int wave = current().wave;
    const Row battle = InfoCore::getBattleRow(week());
    const Row waveRow = CsvParser::getCsvData(InfoCore::kWaveSheet, wave);
    const MapEventRef anchor = MapEventManager::getEventByTagOne(kAnchorTag);
    if (!battle || !anchor) return;
    const TileList tiles = freeTiles(*anchor);
    const int level = waveRow.integer("level", 1);
    // Each monster gets a generator of its own, and all start from this one seed, which depends on
    // the week and the wave alone.
    const int seed = static_cast<int>(CoreWave::waveSeed(week(), wave));
    const auto pack = make<monsterSetPack>();
    pack->index = anchor->index;
    pack->eventData = anchor;
    pack->active = monsterSetPack::State::Awake;
    const Ref<Map> map = Map::current.lock();
    // The week's row has one column per wave: wave 3 reads "battle_3".
    const int setID = battle.integer(fmt::format("battle_{}", wave));
    for (const CoreWave::Spawn& spawn :
         CoreWave::planWave(setID, week(), wave, level, static_cast<int>(tiles.size()))) {
        const auto monster = make<Monster>(anchor->index);
        monster->seed = seed;
        monster->random = make<Random>(seed);
        monster->setInfo({.base_id = spawn.monsterID, .level = level});
        monster->setEventPack(pack);
        // The trial pays its weekly reward alone: a run holds no loot that the party could pick up, so none is thrown.
        monster->noneDropItem = true;
        const MapPoint at = map->tileToMap(tiles[static_cast<std::size_t>(spawn.tile)]);
        monster->display(map, at.x, at.y);
        // From here the monster counts for `update`, which takes the wave as won once the enemy
        // camp is empty.
        WarMachine::addUnit(monster, WarMachine::kEnemyCamp, "core_wave");
        monster->bornEffect();
    }
}

void addBuff(const Row& row) {
    // Reaches the units that are in the camp at the moment of the pick.
    for (const Ref<CombatUnit>& unit : WarMachine::Units(WarMachine::getUnitsByCamp(WarMachine::kOwnCamp))) {
        unit->addShrineBuff(row.integer("buff_id"), 0);
    }
    current().buffs.push_back(row.id());
}

void battleStop() {
    // The wave's clock stops where the run ends, as it does when a wave is won.
    if (current().waveStart && !current().waveEnd) current().waveEnd = Time::now();
    // The state is left as it was, so a further `update` would come here again and open the result
    // twice.
    Looper::stopLoop(loop);
    WarMachine::over();
    ports::openCoreOver(InfoCore::getData(week()).value_or(current().record));
}

// Other units of the camp, such as summoned ones, do not keep the run alive.
bool heroesStand() {
    for (const Ref<CombatUnit>& unit : WarMachine::getUnitsByCamp(WarMachine::kOwnCamp)) {
        if (unit->type == UnitType::kHero && !unit->isDead()) return true;
    }
    return false;
}

void startNextWave() {
    // The run's wave moves on only when the request succeeds, so a retry asks for the same one:
    // after wave 4, a failed request for 5 is followed by another for 5.
    const int next = current().wave + 1;
    if (next > CsvParser::getMaxID(InfoCore::kWaveSheet).value_or(0)) return battleStop();
    // Set before the request goes out, since `update` would otherwise send another one each frame
    // until the answer.
    current().state = State::BUSY;
    InfoCore::waveStart(
        week(), next,
        [next] {
            // Must come before `makeMonster`, which reads the wave from the run.
            current().wave = next;
            current().waveStart = Time::now();
            current().waveEnd.reset();
            makeMonster();
            current().state = State::FIGHT;
        },
        [](const std::string&) { retryLater(State::WAIT); });
}

void offerBuffs(int wave) {
    const Row waveRow = CsvParser::getCsvData(InfoCore::kWaveSheet, wave);
    const std::vector<Row> offered =
        waveRow.integer("is_reward") == 1 ? InfoCore::getWaveRewards(wave) : std::vector<Row>{};
    if (offered.empty()) return goOn();
    ports::openCoreReward(offered, [wave](const Row& picked) {
        InfoCore::selectBuff(
            week(), wave, picked.id(),
            [picked] {
                addBuff(picked);
                goOn();
            },
            [](const std::string&) { goOn(); });
    });
}

// Runs again after a failed request: the state returns to FIGHT, the enemy camp is still empty,
// and so the win is reported once more.
void winWave() {
    const int wave = current().wave;
    WarMachine::cleanSummoned();
    for (const Ref<CombatUnit>& unit : WarMachine::Units(WarMachine::getUnitsByCamp(WarMachine::kOwnCamp)))
        unit->clearDebuff();
    current().state = State::BUSY;
    MapFrameManager::pause(kPauseTag);
    InfoCore::waveFin(
        week(), wave,
        [wave] {
            // Taken before the buffs are offered, so the time spent on choosing does not count for
            // the wave.
            current().waveEnd = Time::now();
            offerBuffs(wave);
        },
        [](const std::string&) { retryLater(State::FIGHT); });
}

}

void start() {
    const MapEventRef center = MapEventManager::getEventByTagOne(kCenterTag);
    const Ref<Map> map = Map::current.lock();
    if (center && map)
        map->prepareBattle(map->getTile(center->x, center->y), center, {}, {.seed = static_cast<int>(week())});
    loop = Looper::startLoop(&loopOwner, update);
}

void update() {
    InfoCore::Run& run = current();
    switch (run.state) {
    case State::WAIT:
        if (Time::now() >= run.deadline) startNextWave();
        return;
    case State::FIGHT:
        // Asked before the enemies are counted: if the last hero and the last monster fall in the
        // same frame, the run is lost.
        if (!heroesStand()) return battleStop();
        if (WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).empty()) winWave();
        return;
    case State::RETRY_PAUSE:
        if (Time::now() >= run.deadline) run.state = run.retryTarget;
        return;
    default: return;
    }
}

}
