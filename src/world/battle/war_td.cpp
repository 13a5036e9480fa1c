/*
 * Plays a tower defence battle on one shared stage record, tdData, which prepareTD must build
 * before startTD fills in its entrances and targets. The map clock calls updateTD, which runs
 * battle frames one by one. Within a frame, units act first, then waves that are due move from
 * waveArr to waveStack, and the stacked waves send their monsters. The battle ends in stopTD,
 * reached from the frame once all waves are beaten, or from tdMonsterReach when the life is used
 * up.
 */
#include "world/battle/war_td.h"

#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "world/battle/war_internal.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"

namespace WarMachine {
namespace {

Ref<TdData> tdData;

/// What the battle's frames are registered under on the map clock.
const void* const kLoopOwner = &tdData;

// This is the number written in the event's own info, which a wave's "enter" column refers to.
// Targets are keyed by the event's index member instead, so the two must not be mixed.
int indexOf(const MapEventRef& event) {
    return static_cast<int>(event->parsedInfo()["index"].number());
}

// Draws from the unseeded source, so the choice of tile leaves the battle's seeded sequence
// untouched. An empty list gives an empty reference.
Ref<Tile> anyTileOf(const TileList& tiles) {
    if (tiles.empty()) return {};
    return tiles[static_cast<std::size_t>(Unseeded::nextInt(0, static_cast<int>(tiles.size()) - 1))];
}

/// The waves' columns run from 1 while any of them is filled.
std::vector<TdWave> wavesOf(const Row& stage) {
    std::vector<TdWave> waves;
    for (int n = 1;; ++n) {
        // One filled column of the four is enough to make a wave, and the first number with none
        // ends the list: with waves 1, 2 and 4 filled, only 1 and 2 are read.
        const bool filled =
            stage.has({"wave_", n}) || stage.has({"enter_", n}) || stage.has({"time_", n}) || stage.has({"sign_", n});
        if (!filled) return waves;
        waves.push_back({.id = stage.integer({"wave_", n}),
                         .enter = stage.integer({"enter_", n}),
                         .time = stage.integer({"time_", n}),
                         .sign = stage.integer({"sign_", n})});
    }
}

/// The numbered monster columns of a "td_wave" row, each with its count.
template <class Visit>
void forEachMonsterColumn(const Row& wave, Visit visit) {
    for (int n = 1; wave.isSet({"monster_", n}); ++n) {
        visit(wave.integer({"monster_", n}), wave.integer({"type_", n}), wave.integer({"num_", n}));
    }
}

/// The tiles of an event's rectangle that are on the map, column by column.
TileList tilesOf(const MapEvent& event) {
    // The rectangle's far edges are excluded: x 3 with w 2 covers columns 3 and 4.
    const Ref<Map> map = Map::current.lock();
    TileList tiles;
    for (int column = event.x; column < event.x + event.w; ++column) {
        for (int row = event.y; row < event.y + event.h; ++row) {
            if (Ref<Tile> tile = map->getTile(column, row)) tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

/// From the first entrance, the tiles that can be walked to, seen or not.
void setBattleArea(const Map& map) {
    // Without an entrance, or with one that lies off the map, the area stays as it was.
    const MapEventRef first = MapEventManager::getEventByTagOne("td-enter");
    if (!first) return;
    const Ref<Tile> start = map.getTile(first->x, first->y);
    if (!start) return;
    setAreaTileMap(MapUtils::spreadArea(map, start, {}, 0, true).area);
}

void findEntrancesAndTargets() {
    for (const MapEventRef& enter : MapEventManager::getEventByTagArray("td-enter")) {
        // The chain is followed through "td-node" events and its last link is the target. An
        // entrance with no chain keeps an empty target, which makeWave has to allow for.
        const MapEventList chain = MapEventManager::findLinkTo(enter, "td-target", "td-node");
        tdData->enterMap[indexOf(enter)] = {
            .event = enter, .targetEvent = chain.empty() ? MapEventRef() : chain.back(), .tileArr = tilesOf(*enter)};
    }
    for (const MapEventRef& target : MapEventManager::getEventByTagArray("td-target")) {
        TileList tiles = tilesOf(*target);
        // The tags must be taken before the next line moves the tiles away.
        for (const Ref<Tile>& tile : tiles) tdData->targetMap.insert(tile->tag);
        tdData->targetArr[target->index] = std::move(tiles);
    }
}

void releaseCamps() {
    for (const int camp : {kOwnCamp, kEnemyCamp}) {
        for (const Ref<CombatUnit>& unit : Units(getUnitsByCamp(camp))) {
            unit->onBattleOver();
            unit->resetBattle();
            unit->stop();
        }
    }
}

// waveIndex counts from 1, hence the subtraction at each access; one past the size means that all
// waves have started. With times 0, 100 and 50, the third wave waits behind the second and both
// start at frame 100.
void startWaves() {
    internal::State& state = internal::state();
    const auto& waves = tdData->waveArr;
    // A wave whose time lies at or before the frame starts now, so that one with time 0, or earlier than the one
    // before it, starts too; they keep the columns' order.
    while (tdData->waveIndex <= static_cast<int>(waves.size()) &&
           waves[static_cast<std::size_t>(tdData->waveIndex - 1)].time <= state.frame) {
        const TdWave& wave = waves[static_cast<std::size_t>(tdData->waveIndex - 1)];
        prepareWave(tdData->waveIndex, wave.id, wave.enter);
        ++tdData->waveIndex;
    }
}

void sendWaves() {
    auto& stack = tdData->waveStack;
    for (std::size_t i = 0; i < stack.size();) {
        // Holds its own reference, because the erase below drops the one in the stack. The index
        // then stays put, as the next record has moved into its place.
        const Ref<TdWaveRecord> record = stack[i];
        if (makeWave(record)) {
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
        if (!internal::state().on) return;
    }
}

// An empty field between two waves is no victory: with three waves, waveIndex must have reached 4
// and no record may still be sending. monsterLeft plays no part in this.
bool allWavesBeaten() {
    return tdData->waveIndex > static_cast<int>(tdData->waveArr.size()) && tdData->waveStack.empty() &&
           internal::countedUnits(kEnemyCamp) == 0;
}

// The frame number advances first, so the wave times are compared with the new one. Victory is
// tested after sending, when a wave's last monster has already joined the enemy camp although its
// record has left the stack.
void runFrame() {
    internal::State& state = internal::state();
    ++state.frame;
    state.beforeUpdate();
    if (!state.on) return;
    internal::updateUnits();
    // A monster that arrives may have ended the battle, which resets the frame.
    if (!state.on) return;
    startWaves();
    sendWaves();
    if (state.on && allWavesBeaten()) stopTD(true);
}

}

// Replaces the whole record, so life, wave progress and counts start afresh. startTD resets none
// of these, so each new battle needs this call first.
void prepareTD(int stageID) {
    tdData = make<TdData>();
    tdData->csv = CsvParser::getCsvData("td_stage", stageID);
    tdData->waveArr = wavesOf(tdData->csv);
    tdData->life = tdData->csv.number("life");
    for (const TdWave& wave : tdData->waveArr) {
        // Adds up every wave in advance: a "td_wave" row with counts 5 and 3 that the stage uses
        // twice contributes 16.
        forEachMonsterColumn(CsvParser::getCsvData("td_wave", wave.id),
                             [](int, int, int count) { tdData->monsterLeft += count; });
    }
}

void startTD(int seed) {
    internal::State& state = internal::state();
    state.on = true;
    state.mode = &TowerDefence::kMode;
    state.seed = seed;
    reseed(seed);
    if (const Ref<Map> map = Map::current.lock()) setBattleArea(*map);
    MapFrameManager::startLoop(kLoopOwner, &updateTD);
    findEntrancesAndTargets();
    notify::dispatch(kTdStart);
}

// The check of the on flag makes a second call harmless, for instance when the last life is lost
// in a frame that goes on to test for victory. Listeners hear kTdStop only after the state is
// settled, and tdData stays readable for them.
void stopTD(bool isWin) {
    internal::State& state = internal::state();
    if (!state.on) return;
    InfoModao::battleOver();
    MapFrameManager::stopLoop(kLoopOwner, &updateTD);
    MapFrameManager::setMode(FrameLooper::MODE::NORMAL);
    releaseCamps();
    state.on = false;
    // A battle stopped at frame 900 leaves preFrame at 900 and frame at 0.
    state.preFrame = std::exchange(state.frame, 0);
    notify::dispatch(kTdStop, isWin);
}

void updateTD(const Tick& tick) {
    // One tick may stand for several frames; the flag is tested before each, so none runs after
    // the battle has ended.
    for (int i = 0; i < tick.sharp && internal::state().on; ++i) runFrame();
}

// Flattens the monster columns into one queue in column order: counts 2 and 1 give the first
// monster twice, then the second once. The record's count starts at 0, so its first monster leaves
// in the same frame.
void prepareWave(int waveNumber, int waveID, int enterIndex) {
    const Row wave = CsvParser::getCsvData("td_wave", waveID);
    const auto record = make<TdWaveRecord>();
    record->index = waveNumber;
    record->enterIndex = enterIndex;
    record->interval = wave.integer("interval");
    forEachMonsterColumn(wave, [&record](int id, int type, int count) {
        for (int i = 0; i < count; ++i) record->monArr.push_back({.id = id, .type = type});
    });
    tdData->waveStack.push_back(record);
}

bool makeWave(const Ref<TdWaveRecord>& record) {
    // The wait is counted in whole calls: with interval 3, a monster sent at frame 10 is followed
    // by three waiting frames and the next one at frame 14. Interval 0 sends one every frame.
    if (record->count > 0) {
        --record->count;
        return false;
    }
    // A wave whose row lists no monsters is finished at once.
    if (record->monArr.empty()) return true;
    const TdWaveMonster sent = record->monArr.front();
    record->monArr.erase(record->monArr.begin());

    const Row row = CsvParser::getCsvData("td_monster", sent.id);
    const monsterInfo identity{.base_id = row.integer("monster_id"),
                               .level = tdData->csv.integer("level") + row.integer("ex_level")};
    const auto monster = make<Monster>(record->index);
    // Each monster gets a generator of its own, seeded from the shared one, so its draws do not
    // shift those of the others.
    monster->seed = random().getInt(1, internal::kLargestSeed);
    monster->random = make<Random>(monster->seed);
    monster->setInfo(identity);

    const auto enter = tdData->enterMap.find(record->enterIndex);
    if (enter == tdData->enterMap.end()) fail("tower defence: no entrance {}", record->enterIndex);
    const TdEnter& entrance = enter->second;
    // The target is tested first because its index is read through it. Both branches yield a
    // temporary list, which the reference keeps alive to the end of the function.
    const TileList& targets = entrance.targetEvent ? tdData->targetArr[entrance.targetEvent->index] : TileList();
    const Ref<Tile> targetTile = anyTileOf(targets);
    const Ref<Tile> spawnTile = anyTileOf(entrance.tileArr);
    monster->setTD(tdData, record, targetTile, row);

    const Ref<Map> map = Map::current.lock();
    const MapPoint at = map->tileToMap(spawnTile);
    monster->display(map, at.x, at.y);
    addUnit(monster, kEnemyCamp, "td");
    monster->bornEffect();
    record->count = record->interval;
    // True already on the call that sends the last monster, so the record is dropped without
    // waiting out its interval.
    return record->monArr.empty();
}

// Listeners hear of the new life before a possible defeat. The life may fall below zero: 3 less a
// "life_dmg" of 5 gives -2 and loses the battle.
void tdMonsterReach(const Monster& monster) {
    if (!tdData) return;
    tdData->life -= monster.tdmCSV.number("life_dmg");
    notify::dispatch(kTdLife);
    if (tdData->life <= 0) stopTD(false);
}

void tdMonsterDie(const Monster& monster) {
    // Only the waves' monsters are counted, so fixed ones leave the count alone.
    if (!tdData || !monster.waveData) return;
    --tdData->monsterLeft;
    notify::dispatch(kTdMonsterLeft);
}

const Ref<TdData>& getTdData() {
    return tdData;
}

int getTDMonsterLeft() {
    return tdData ? tdData->monsterLeft : 0;
}

}
