/*
 * Turns the server's reply about a run into maps and events that can be played, and answers
 * lookups on them. makeMaps fills `run` and `lasting`, builds the floors and then restores the
 * party's saved state; makeGapMaps builds a second set of floors for a gap stage. While
 * `run.gapID` is set, floors() hands out the gap's set, so the lookups of index, seed and events
 * follow the party into the gap without being told. clear() resets `run` as a whole, but of
 * `lasting` only the gap's id in the query.
 */
#include "model/dungeon/dungeon_maps.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "engine/director.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/run.h"
#include "rules/rantile.h"
#include "runtime/log.h"
#include "runtime/time.h"

namespace InfoDungeon {
namespace {

/// By the index of a monster event of the current map.
std::map<int, int> actvMonsterMap;

// An empty key gives the current run's identity. A key with only a type and a dungeon ID, as
// getMaps passes for a gap, still takes the quest ID and the abyss seed from the current run.
RunPlan::Identity identityOf(const RunKey& key) {
    const RunPlan::Identity& current = run.identity;
    return {key.type.value_or(current.type), key.dungeonID.value_or(current.dungeonID),
            key.questID.value_or(current.questID), key.abyssSeed.value_or(current.abyssSeed)};
}

/// The element counted from 1, or an empty one.
template <class T>
T elementOr(const std::vector<T>& list, int position) {
    // Position 1 is list[0]. With three elements, positions 0 and 4 both give T(): an empty name,
    // a seed of 0 or a null event.
    return position >= 1 && position <= std::ssize(list) ? list[position - 1] : T();
}

/// A text that does not parse counts as none, so that the run can still be played or left.
Value decodeSaved(const std::string& text, std::string_view field) {
    if (text.empty()) return {};
    try {
        return Json::decode(text);
    } catch (const Error& error) {
        Log::warn("the run's {} cannot be read: {}", field, error.what());
        return {};
    }
}

// Builds one map's events: what they are comes from the map file, how far they have got from the
// saved texts.
std::vector<Ref<EventInfo>> makeEventInfos(const std::string& mapName, std::int64_t mapSeed, const Value& states,
                                           const Value& relics) {
    const engine::Size view = engine::Director::viewSize();
    const Ref<const MapFile> file = Rantile::getMapData(mapName, mapSeed, {view.width, view.height});
    // One seed for each event of the file, so the loop below can index both lists with the same i.
    const std::vector<int> seeds = RunPlan::eventSeeds(mapSeed, file->eventData.size());
    std::vector<Ref<EventInfo>> infos;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // The saved states and relics are keyed by the event's position as text, from 1: the event
        // at i = 0 is looked up under "1".
        const std::string key = std::to_string(i + 1);
        const auto info = make<EventInfo>();
        // Each event gets a record of its own, because the map file is shared and const while this
        // record goes on living with the run.
        info->data = make<MapEvent>(MapEvent{file->eventData[i]});
        info->seed = seeds[i];
        info->fin = static_cast<int>(states[key]["fin"].integer());
        // Stays absent unless a number was saved, so that "no choice yet" differs from a choice of
        // 0.
        if (const Value& choice = states[key]["set_index"]; choice.isNumber()) info->set_index = choice.integer();
        for (const Value& relic : relics[key].items())
            info->relics.push_back(proto::fromValue<proto::relicInfo>(relic));
        infos.push_back(info);
    }
    return infos;
}

Floors makeFloors(const std::vector<std::string>& maps, const std::vector<std::int64_t>& seeds,
                  const std::string& eventsText, const std::string& relicText) {
    const Value states = decodeSaved(eventsText, "events");
    const Value relics = decodeSaved(relicText, "relics");
    Floors made;
    made.mapSeedArr = seeds;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // A map for which the reply has no seed is built with 0 instead of reading past the end of
        // the list.
        made.eventInfoMap.push_back(makeEventInfos(maps[i], i < seeds.size() ? seeds[i] : 0, states[i], relics[i]));
    }
    return made;
}

// `lasting` is not reset between runs, so each list is emptied or replaced here; otherwise boosts
// of an earlier run would mix with the new ones.
void takeBoosts(const proto::dungeonRun& reply) {
    lasting.probUpMap.clear();
    for (const auto& raise : reply.prob_up) lasting.probUpMap[raise.type][raise.id] = raise.value;
    lasting.actvMonster.clear();
    for (const auto& stock : reply.actv_monster) {
        lasting.actvMonster[stock.id] = {toInteger(stock.id), toInteger(stock.prob_1000), toInteger(stock.num)};
    }
    lasting.unionBuffData.assign(reply.union_buff.begin(), reply.union_buff.end());
}

// Has to run before the maps are built, since getDungeonMaps() without a key reads `run.identity`.
// The abyss seed, the abyss layer and the enter layer keep their former value when the reply
// leaves them out.
void takeIdentity(const proto::dungeonRun& reply) {
    run.identity = {toInteger(reply.type), reply.dungeon_id, toInteger(reply.quest_id),
                    reply.abyss_seed.valueOr(run.identity.abyssSeed)};
    run.dungeonLevel = reply.level.optional();
    lasting.abyssLayer = reply.abyss_layer.valueOr(lasting.abyssLayer);
    lasting.enterLayer = reply.enter_layer.valueOr(lasting.enterLayer);
    lasting.dungeonSeed = reply.seed;
    lasting.session = reply.session;
    run.questLevel = reply.quest_level;
    run.questSeed = reply.quest_seed;
    run.passCount = reply.pass_count;
    run.passTotal = reply.pass_total;
    run.missionID = reply.mission_id;
    run.questDbID = reply.quest_db_id;
    run.stage = {toInteger(reply.stage_type), toInteger(reply.stage_id), decodeSaved(reply.stage_params, "stage")};
}

void takeModes(const proto::dungeonRun& reply) {
    lasting.speedup = reply.speedup;
    lasting.autopick_curr = reply.autopick_curr.valueOr(lasting.autopick_curr);
    lasting.timeStart = Time::now();
    lasting.timeUsed = reply.time_used;
    lasting.layerSafe = reply.layer_safe;
    lasting.mutate = {toInteger(reply.mutate_type), toInteger(reply.mutate_id)};
    lasting.terrain = {toInteger(reply.terrain_type), toInteger(reply.terrain_id)};
}

/// A state that does not fit the run is dropped: the party then starts at the entrance.
void takeTeamState(const std::string& text) {
    const Value saved = decodeSaved(text, "team state");
    if (!saved.isObject()) return;
    try {
        const auto state = proto::fromValue<proto::teamState>(saved);
        const std::int64_t map = state.map_index.valueOr(1);
        // Needs the floors to be built already. A state without a map index counts as map 1; in a
        // run of two maps an index of 0 or 3 is refused, so the party is never put on a map that
        // does not exist.
        if (map < 1 || map > std::ssize(run.floors.eventInfoMap)) fail("there is no map {}", map);
        DungeonState::setState(state);
    } catch (const Error& error) {
        Log::warn("the run's team state does not fit: {}", error.what());
    }
}

}

// Code that works on the current map should come through here: reading `run.floors` directly would
// give the outer run's maps while the party is in a gap.
Floors& floors() {
    return inGap() ? run.gap : run.floors;
}

RunPlan::Rows getDungeonCSV(const RunKey& key) {
    return RunPlan::rowsOf(identityOf(key));
}

std::vector<std::string> getDungeonMaps(const RunKey& key) {
    return RunPlan::mapsOf(identityOf(key));
}

std::vector<std::string> getMaps() {
    return inGap() ? getDungeonMaps({.type = TYPE::STAGE, .dungeonID = run.gapID}) : getDungeonMaps();
}

std::string getMapName(int index) {
    return elementOr(getMaps(), index);
}

int getMapIndex() {
    return floors().currentMapIndex;
}

// Moves the run's own floors only; a gap has its index set by setGapMapIndex. DungeonState is told
// only if the index really changed.
void setMapIndex(int index) {
    if (std::exchange(run.floors.currentMapIndex, index) != index) DungeonState::setMapIndex();
}

std::int64_t getMapSeed() {
    return elementOr(floors().mapSeedArr, getMapIndex());
}

Ref<EventInfo> findEventInfo(int eventIndex) {
    const auto& maps = floors().eventInfoMap;
    const int map = getMapIndex();
    return map >= 1 && map <= std::ssize(maps) ? elementOr(maps[map - 1], eventIndex) : nullptr;
}

Ref<EventInfo> getEventInfo(int eventIndex) {
    const auto info = findEventInfo(eventIndex);
    return info ? info : make<EventInfo>();
}

// Only a `fin` of exactly 1 counts as finished: three events with 0, 1 and 2 give a total of 3 and
// 1 finished. In a gap the gap's maps are counted.
EventTimes getEventTimes(std::string_view tag) {
    EventTimes times;
    for (const auto& map : floors().eventInfoMap) {
        for (const auto& info : map) {
            if (info->data->tag != tag) continue;
            ++times.total;
            if (info->fin == 1) ++times.finished;
        }
    }
    return times;
}

// Needs the map index to be set, because the current map's seed goes into the assignment. The old
// assignment is dropped first, so outside the abyss getActvMonster finds nothing.
void initActvMonster(const std::vector<int>& monsterEventArr) {
    actvMonsterMap.clear();
    if (getType() != TYPE::ABYSS) return;
    std::vector<RunPlan::ActvStock> stock;
    for (const auto& [id, entry] : lasting.actvMonster) stock.push_back(entry);
    actvMonsterMap = RunPlan::assignActvMonsters(stock, monsterEventArr, getMapSeed());
}

std::optional<int> getActvMonster(int eventIndex) {
    const auto found = actvMonsterMap.find(eventIndex);
    return found == actvMonsterMap.end() ? std::nullopt : std::optional(found->second);
}

// The order matters: identity before maps, maps before the team state that is checked against
// them.
void makeMaps(const proto::dungeonRun& reply) {
    takeBoosts(reply);
    takeIdentity(reply);
    takeModes(reply);
    setShrines(reply.shrine);
    run.floors = makeFloors(getDungeonMaps(), reply.map_seeds, reply.events, reply.relic);

    // The defaults come first, a clean state on map 1, and the saved state last, so that it
    // replaces them and not the other way round.
    DungeonState::init();
    setMapIndex(1);
    takeTeamState(reply.team_state);

    lasting.queryInfo.type = run.identity.type;
    lasting.queryInfo.dungeon_id = run.identity.dungeonID;
    lasting.queryInfo.quest_id = run.identity.questID;
    lasting.queryInfo.abyss_seed = run.identity.abyssSeed;
}

// The gap goes first: while it is set, floors() and getMapIndex() would still answer for the gap
// and not for the new stage.
void enterStage(const proto::dungeonRun& reply) {
    clearGap();
    makeMaps(reply);
}

void clear() {
    // Also empties the gap's id in `lasting.queryInfo`, which resetting `run` alone would leave
    // behind.
    clearGap();
    run = {};
}

void makeGapMaps(const proto::dungeonGap& reply) {
    if (!Cell::parse(*reply.gap_id).isSet()) return;
    // The gap's ID is passed explicitly, since `run.gapID` is set only after the floors are built.
    const auto maps = getDungeonMaps({.type = TYPE::STAGE, .dungeonID = *reply.gap_id});
    run.gap = makeFloors(maps, reply.gap_map_seeds, reply.gap_events, reply.gap_relic);
    run.gapID = reply.gap_id;
    setGapMapIndex(1);
    lasting.queryInfo.gap_id = run.gapID;
}

// The ID is the only mark of being in a gap, so setting or clearing it switches floors() and
// getMaps() at once.
bool inGap() {
    return !run.gapID.empty();
}

const std::string& getGapID() {
    return run.gapID;
}

void setGapMapIndex(int index) {
    run.gap.currentMapIndex = index;
}

void clearGap() {
    run.gapID.clear();
    run.gap = {};
    lasting.queryInfo.gap_id = "";
}

}
