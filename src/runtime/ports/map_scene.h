#pragma once

#include "base/value.h"

#include <optional>
#include <string>
#include <vector>

namespace InfoDungeon {
struct OnlineData;
}
namespace proto {
struct arenaTeam;
}

/// The map scene: which map it shows, and the ways into one. Answered by view/dungeon, in view/ports/map_scene.cpp.
namespace ports {

/// The map that the player sees: that of the map scene, or else one that is shown without it; empty without one.
std::string currentMap();
bool isInHome();

/// A new entry into a map. `enterInfo` may name the entrance by its `tag`, or a tile by `x` and `y`.
void enterMap(const std::string& name, const Value& enterInfo = {});
/// Enters the weekly wave challenge's map, which starts in battle.
void enterCoreMap(const std::string& name);
/// Enters the map of a story's branch.
void enterStoryBranch(const std::string& name);
/// A new entry into the run's current map.
void enterDungeon();
/// Enters the run again, where the party stood.
void reenterDungeon(const std::optional<InfoDungeon::OnlineData>& onlineData);

/// Enters the arena scene for a fight or a replay of that kind (`ArenaKind`), between the two teams, the player's
/// first. `skillRecord` is the recorded inputs that a replay plays again.
void enterArena(int kind, int seed, int attrLevel, const std::vector<proto::arenaTeam>& teams,
                const std::string& skillRecord);

/// Puts the party on the map of the running scene, as its entry would. Nothing without the scene.
void initUnits(bool noEnterAction, const std::string& fixedEnter);
/// Opens the HUD for walking. Nothing without the scene.
void enterAdventure();

}
