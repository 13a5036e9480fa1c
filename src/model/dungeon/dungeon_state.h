#pragma once

#include "model/hero/hero_ref.h"
#include "net/reply.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace proto {
struct teamState;
}

/// What only the client knows of a run: where the party stands, which rooms it has seen, where its fallen lie. The
/// server keeps it, so that a run can be resumed.
namespace DungeonState {

/// A place in map pixels. What came back from the server has no angle: face by `d` then.
struct Stance {
    double x = 0;
    double y = 0;
    std::optional<double> angle;
    std::optional<int> d;
};

struct Corpse : Stance {
    int map_index = 0;
};

/// Room numbers.
struct MapTop {
    std::set<int> already;
    std::set<int> view;
};

struct State {
    std::optional<int> map_index;
    std::optional<Stance> train_info;
    std::map<std::string, Ref<MapTop>> top_info;
    std::map<HeroId, Corpse> corpse;
};

void init();
void setState(const proto::teamState& data);
/// Notes the current map and the leader's place first.
proto::teamState getState();
const State& getCurrentState();
void setMapIndex();
/// The corpses stay.
void clearMap();
/// The caller marks rooms in it.
Ref<MapTop> getMapTop(const std::string& mapName);

/// Notes where the hero's unit lies, if it is on the map.
void setCorpse(HeroId heroId);
std::optional<Corpse> getCorpse(HeroId heroId);
/// The rooms of the current map in which a hero of the team lies.
std::set<int> getCorpseTop();

// These send nothing during a battle or a story's branch.
void flush(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Only the rooms and the leader's place.
void flushOnTop(bool isTopChanged, OnSuccess onSuccess = {}, OnError onFailure = {});

}
