/*
 * Keeps the party's state in a run, namely its map, its stance, the rooms noted per map and the
 * fallen heroes, in one record shared by all functions here. `setState` fills it from the server's
 * form, and `getState` brings it up to date and packs it again. `flush` and `flushOnTop` save it
 * through `InfoDungeon::saveTeamState`, but not during a battle or a story branch.
 */
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "runtime/ports/battle_state.h"

#include "model/dungeon/dungeon_events.h"
#include "model/hero/info_hero.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_state.h"
#include "runtime/ports/story.h"

#include <cmath>

namespace DungeonState {
namespace {

State state;

// Coordinates are rounded down to whole numbers, so 12.7 becomes 12 and -0.5 becomes -1; `d` is
// passed on unchanged. A stance that is saved and loaded may thus shift by less than one unit.
template <class Packed>
Packed packStance(const Stance& stance) {
    return {.x = std::floor(stance.x), .y = std::floor(stance.y), .d = stance.d};
}

template <class Packed>
Stance unpackStance(const Packed& packed) {
    return {.x = static_cast<double>(packed.x), .y = static_cast<double>(packed.y), .d = packed.d.optional()};
}

std::vector<std::int64_t> listOf(const std::set<int>& rooms) {
    return {rooms.begin(), rooms.end()};
}

proto::teamState pack() {
    proto::teamState packed{.map_index = state.map_index};
    if (state.train_info) packed.train_info = packStance<proto::trainInfo>(*state.train_info);
    for (const auto& [name, top] : state.top_info) {
        packed.top_info.edit().push_back({.name = name, .already = listOf(top->already), .view = listOf(top->view)});
    }
    // The packed stance has no place for hero and map in `Stance`, so both are added afterwards.
    for (const auto& [heroId, corpse] : state.corpse) {
        auto& added = packed.corpse.edit().emplace_back(packStance<proto::corpseInfo>(corpse));
        added.hero_id = heroId;
        added.map_index = corpse.map_index;
    }
    return packed;
}

// When this is false, the flushes below do nothing and call neither callback, so callers must not
// wait for one.
bool maySend() {
    return !ports::isStoryBranchPlaying() && !ports::isBattleOn();
}

}

void init() {
    state = {};
}

// Replaces the whole record: what the data does not mention is gone afterwards, not kept from
// before.
void setState(const proto::teamState& data) {
    init();
    state.map_index = data.map_index.optional();
    if (data.train_info.has()) state.train_info = unpackStance(*data.train_info);
    for (const proto::topInfo& top : data.top_info) {
        *getMapTop(top.name) = {{top.already.begin(), top.already.end()}, {top.view.begin(), top.view.end()}};
    }
    for (const proto::corpseInfo& corpse : data.corpse) {
        state.corpse[corpse.hero_id] = {unpackStance(corpse), toInteger(corpse.map_index)};
    }
}

// More than a getter: it writes the current map and the leader's stance into the record first.
// With no leader on the map, the last known stance is sent.
proto::teamState getState() {
    setMapIndex();
    if (const auto leader = ports::leaderStance()) state.train_info = leader;
    return pack();
}

const State& getCurrentState() {
    return state;
}

void setMapIndex() {
    state.map_index = InfoDungeon::getMapIndex();
}

// Corpses survive because each names its own map; everything else belongs to the map being left.
void clearMap() {
    state = {.corpse = std::move(state.corpse)};
}

// Creates an empty entry on first request, so the result is not null. The caller shares it with
// the record, and changes made through it are saved later.
Ref<MapTop> getMapTop(const std::string& mapName) {
    Ref<MapTop>& top = state.top_info[mapName];
    if (!top) top = make<MapTop>();
    return top;
}

// A hero without a stance on the map leaves no corpse, and an earlier entry stays. Otherwise the
// new place replaces the old one.
void setCorpse(HeroId heroId) {
    const auto stance = ports::heroStance(heroId);
    if (!stance) return;
    state.corpse[heroId] = {*stance, InfoDungeon::getMapIndex()};
    notify::dispatch(InfoDungeon::kRefreshTop);
}

std::optional<Corpse> getCorpse(HeroId heroId) {
    const auto found = state.corpse.find(heroId);
    return found == state.corpse.end() ? std::nullopt : std::optional(found->second);
}

// Corpses on other maps are skipped, since their coordinates mean nothing here. Two heroes fallen
// in the same room give one entry.
std::set<int> getCorpseTop() {
    std::set<int> rooms;
    for (const HeroRef& hero : InfoHero::getTeam()) {
        const auto corpse = getCorpse(hero->id);
        if (!corpse || corpse->map_index != InfoDungeon::getMapIndex()) continue;
        if (const auto room = ports::roomAt(corpse->x, corpse->y)) rooms.insert(*room);
    }
    return rooms;
}

void flush(OnSuccess onSuccess, OnError onFailure) {
    if (maySend()) InfoDungeon::saveTeamState(true, getState(), false, onSuccess, onFailure);
}

// Saves stance and rooms alone, leaving out the corpses that `flush` would send.
void flushOnTop(bool isTopChanged, OnSuccess onSuccess, OnError onFailure) {
    if (!maySend()) return;
    const proto::teamState whole = getState();
    InfoDungeon::saveTeamState(false, {.train_info = whole.train_info, .top_info = whole.top_info}, isTopChanged,
                               onSuccess, onFailure);
}

}
