#pragma once

#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string>

class Random;

/// What governs the run: its title, terrain and mutations (dungeon_terrain.cpp).
namespace InfoDungeon {

struct Title {
    std::string title;
    std::string subtitle;
};

/// For the curtain.
Title getTitle(int type, const TextId& dungeonID, int questID = 0, std::int64_t abyssSeed = 0);
Row getTerrainCSV();
/// The stage terrain of the run played, if it is a stage and has one.
Row getTerrain();
/// The stage terrain that a stage run's record names by its "terrain_type" and "terrain_id"; absent for none.
Row stageTerrainOf(std::int64_t terrainType, std::int64_t terrainId);
Row getMutate();
std::optional<std::string> getMutateFriendBuff();
Row getMutateMonster();
/// The prefix of the drop columns of mutated monsters.
std::optional<std::string> getMutateMonsterDropAffix();
/// A row of "stage_mutate", or 0.
int getStageMutate(int stageID, Random& random);
Row getDustAttrGen(int dustID, int level);
Row getAreaCSV();
bool isFixTough();
/// Drops the party at the map's entrance, and closes the top pop-up.
void jumpToEnter();

}
