/*
 * Answers where the player is and what run is being played, almost entirely by reading the shared
 * `run` and `lasting` state that other sources fill. `run` holds what ends with the run, while
 * `lasting` survives it, so some getters check for a run before they hand out a lasting value. The
 * dust season is a kind of stage run: the run type and the stage type together tell it apart, and
 * the stage's id is then the season's id. Camp and home are judged by the map on screen instead.
 */
#include "model/dungeon/dungeon_where.h"

#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/run.h"
#include "model/dust/info_dust.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/map_scene.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"

namespace InfoDungeon {
namespace {

// The stage's type has a meaning only while the run itself is a `STAGE`, so all three conditions
// belong together.
bool inStage(int stageType) {
    return inDungeon() && getType() == TYPE::STAGE && run.stage.type == stageType;
}

/// The highest first.
std::vector<Cell> equipLevels() {
    const Row row = CsvParser::getCsvData("abyss_base_num", getAbyssMaxLevel());
    return row ? SheetUtil::getColumnValueList(row, "equip_level_") : std::vector<Cell>();
}

}

// The dungeon's ID decides, not the type: `setType` alone neither starts nor ends a run.
bool inDungeon() {
    return Cell::parse(run.identity.dungeonID).isSet();
}

bool inDungeonSafe() {
    return inDustPrepare();
}

// The core challenge counts by its type alone, even when no dungeon ID is set.
bool inNoSafe() {
    return getType() == TYPE::CORE || (inDungeon() && !inDungeonSafe());
}

bool isCamp() {
    const std::string map = ports::currentMap();
    return !map.empty() && InfoChapter::checkCampMap(map);
}

bool isHome() {
    return ports::isInHome();
}

bool isCampHome() {
    return isCamp() || isHome();
}

bool inDust() {
    return inStage(STAGE_TYPE::DUST);
}

bool inDustPrepare() {
    return inStage(STAGE_TYPE::DUST_PREPARE);
}

bool checkInDust() {
    return inDust() || inDustPrepare();
}

std::optional<int> getDustID() {
    return checkInDust() ? std::optional(run.stage.id) : std::nullopt;
}

// Null also when the season is being played but its record is not in the store.
Value getDustData() {
    const InfoDust::RecordRef record = checkInDust() ? InfoDust::getData().record : nullptr;
    return record ? proto::toValue(*record) : Value();
}

int getType() {
    return run.identity.type;
}

void setType(int type) {
    run.identity.type = type;
}

int getCurrentType() {
    return inGap() ? TYPE::STAGE : getType();
}

const std::string& getID() {
    return run.identity.dungeonID;
}

int getLevel() {
    return run.dungeonLevel.value_or(1);
}

int getQuestID() {
    return run.identity.questID;
}

int getQuestLevel() {
    return run.questLevel;
}

int getMissionID() {
    return run.missionID;
}

std::int64_t getQuestDbID() {
    return run.questDbID;
}

std::int64_t getSeed() {
    return lasting.dungeonSeed;
}

int getAbyssLayer() {
    return lasting.abyssLayer;
}

int getEnterLayer() {
    return lasting.enterLayer;
}

int getAbyssMaxLayer() {
    return lasting.abyssMaxLayer;
}

int getAbyssMaxLevel() {
    return lasting.abyssMaxLevel;
}

// Relies on the order of `equipLevels`: the front is the highest and the back the lowest. Without
// any level both getters give 1.
int getMaxEquipLevel() {
    const auto levels = equipLevels();
    return levels.empty() ? 1 : levels.front().integer();
}

int getMinEquipLevel() {
    const auto levels = equipLevels();
    return levels.empty() ? 1 : levels.back().integer();
}

// Overwrites only the values held here; nothing is sent to the server.
void gmSetAbyss(int maxLayer, int maxLevel, std::int64_t autoPickTime, int autoPickCurr) {
    lasting.abyssMaxLayer = maxLayer;
    lasting.abyssMaxLevel = maxLevel;
    lasting.autopick_time = autoPickTime;
    lasting.autopick_curr = autoPickCurr;
}

Stage getStage() {
    return run.stage;
}

Row getStageCSV() {
    return getType() == TYPE::STAGE ? getDungeonCSV().run : Row();
}

bool isFixedTeam() {
    return getFixedTeam().has_value();
}

std::optional<int> getFixedTeam() {
    const Row stage = getStageCSV();
    return stage && stage.isSet("fixed_team") ? stage.integerIf("fixed_team") : std::nullopt;
}

// In the dust season this is a remaining count, kept in the season's record; elsewhere it is a
// flag that must be exactly 1.
bool isSpeedup() {
    return inDust() ? InfoDust::getSpeedupLife() > 0 : lasting.speedup == 1;
}

bool isLayerSafe() {
    return lasting.layerSafe == 1;
}

bool isAutoPick() {
    return lasting.autopick_curr == 1;
}

int autoPickCurr() {
    return lasting.autopick_curr;
}

std::int64_t autoPickTime() {
    return lasting.autopick_time;
}

// Adds the time since `timeStart` to what was used before it. With 120 used and a start at 1000,
// the answer at 1030 is 150. A clock that reads 990 adds nothing, so the result never falls below
// 120.
double getTimeUsed() {
    return lasting.timeUsed + std::max(0.0, Time::now() - lasting.timeStart);
}

// The buffs outlast the run, so the test keeps those of an earlier run from showing outside.
std::vector<int> getUnionBuff() {
    return inDungeon() ? lasting.unionBuffData : std::vector<int>();
}

// Searches instead of indexing, because `[]` would insert an empty entry for each unknown kind
// that is asked about.
std::map<int, double> getProbup(int kind) {
    const auto found = lasting.probUpMap.find(kind);
    return found == lasting.probUpMap.end() ? std::map<int, double>() : found->second;
}

}
