#pragma once

#include "base/value.h"
#include "rules/run_type.h"
#include "runtime/row.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// Where the player is, which run it is, and how deep into the abyss the player has come (info_dungeon.cpp). Changes
/// are told as "dungeon". While the party is in a gap stage, all that concerns maps and events is the gap's.
namespace InfoDungeon {

namespace TYPE = RunType;
namespace STAGE_TYPE = StageType;

bool inDungeon();
/// In the dust season's preparation stage.
bool inDungeonSafe();
/// In any other run, or in the core challenge.
bool inNoSafe();
bool isCamp();
bool isHome();
bool isCampHome();
bool inDust();
bool inDustPrepare();
bool checkInDust();
std::optional<int> getDustID();
/// The dust season's record in either of its stages, else null.
Value getDustData();

/// 0 without one.
int getType();
void setType(int type);
/// `STAGE` in a gap stage.
int getCurrentType();
/// Empty outside a run.
const std::string& getID();
/// Of the run's monsters and loot; 1 outside a run.
int getLevel();
int getQuestID();
int getQuestLevel();
int getMissionID();
std::int64_t getQuestDbID();
std::int64_t getSeed();
int getAbyssLayer();
int getEnterLayer();
int getAbyssMaxLayer();
/// The player's level.
int getAbyssMaxLevel();
int getMaxEquipLevel();
int getMinEquipLevel();
void gmSetAbyss(int maxLayer, int maxLevel, std::int64_t autoPickTime, int autoPickCurr);

struct Stage {
    int type = 0;
    int id = 0;
    Value params;
};

Stage getStage();
/// Absent outside a `STAGE` run.
Row getStageCSV();
bool isFixedTeam();
/// The row of "stage_team" that the stage prescribes.
std::optional<int> getFixedTeam();
bool isSpeedup();
bool isLayerSafe();
bool isAutoPick();
int autoPickCurr();
std::int64_t autoPickTime();
/// In seconds.
double getTimeUsed();
/// Empty outside a run.
std::vector<int> getUnionBuff();
/// Percentages by id. Kind 4 raises the events on anchors, kind 5 what is gathered.
std::map<int, double> getProbup(int kind);

}
