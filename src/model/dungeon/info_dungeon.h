#pragma once

#include "base/value.h"
#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/dungeon.h"
#include "rules/map_event.h"
#include "rules/run_plan.h"
#include "runtime/event_listener.h"

#include <map>
#include <set>

class Random;

/// The run that the player is on, and how deep into the abyss the player has come. Changes are told as "dungeon".
/// While the party is in a gap stage, all that concerns maps and events is the gap's.
namespace InfoDungeon {

namespace TYPE = RunType;
namespace STAGE_TYPE = StageType;

/// Carries the event's index.
inline constexpr Signal<int> kEventFin{"event_fin"};

/// Which hint the curtain shows.
inline bool isAbyssEnter = false;
inline bool isAbyssExit = false;

// ---- Where the player is, and which run it is (info_dungeon.cpp)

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

// ---- Maps and events (dungeon_maps.cpp). Indices count from 1.

/// Names a run. What is absent is the current run's.
struct RunKey {
    std::optional<int> type;
    std::optional<std::string> dungeonID;
    std::optional<int> questID;
    std::optional<std::int64_t> abyssSeed;
};

struct EventInfo {
    MapEventRef data; ///< The live record, once the map has been loaded.
    int seed = 1;
    int fin = 0; ///< 0 while it is open, 1 when it is done; some kinds count on.
    std::optional<int> set_index;
    std::vector<proto::relicInfo> relics;
    int relicIndex = 0; ///< The last of the relics that has been placed.
};

RunPlan::Rows getDungeonCSV(const RunKey& run = {});
std::vector<std::string> getDungeonMaps(const RunKey& run = {});
std::vector<std::string> getMaps();
/// Empty when there is no such map.
std::string getMapName(int index);
int getMapIndex();
void setMapIndex(int index);
/// 0 outside a run.
std::int64_t getMapSeed();
/// Of the current map. Never absent: an unknown event has a fresh one that is not kept.
Ref<EventInfo> getEventInfo(int eventIndex);

struct EventTimes {
    int finished = 0;
    int total = 0;
};
/// Over all maps of the run.
EventTimes getEventTimes(std::string_view tag);

void initActvMonster(const std::vector<int>& monsterEventArr);
/// A row of "actv_monster".
std::optional<int> getActvMonster(int eventIndex);

void makeMaps(const proto::dungeonRun& reply);
/// For a run that another model has asked the server for.
void enterStage(const proto::dungeonRun& reply);
/// Ends the run in the model.
void clear();

/// Does nothing for a reply without a gap.
void makeGapMaps(const proto::dungeonGap& reply);
bool inGap();
const std::string& getGapID();
void setGapMapIndex(int index);
void clearGap();

// ---- Starting, resuming and ending (dungeon_lifecycle.cpp)

/// `layer`, `dungeon_id`, `speedup` and `akasa_level` are for the abyss, `id` and `base_id` a quest's or task's record.
struct EnterInfo {
    std::optional<int> layer;
    std::optional<int> dungeon_id;
    std::optional<int> speedup;
    std::optional<int> akasa_level;
    std::optional<std::int64_t> id;
    std::optional<int> base_id;
};

enum class ExitKind { Lossy = 0, WithItem = 1, FromSafeLayer = 2, WithMoonKey = 3 };

/// The run that the server reported at login.
struct Interrupted {
    bool exists = false;
    bool isRetreat = false; ///< Leaving it now counts as one.
    Row row;
    proto::dungeonQuery queryInfo;
};

/// The summons into a stage that several players share.
struct OnlineData {
    int total = 0; ///< Players.
    Value details;
};

using OnRun = Callback<void(const proto::dungeonRun&)>;
using OnResult = Callback<void(const proto::dungeonResult&)>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
Interrupted checkRecover();
void dungeon_check_version(OnResult onSuccess = {}, OnError onFailure = {});

// `onSuccess` of these three runs behind the closed curtain, with the run built: the caller then enters its map.
void enter(int type, const EnterInfo& info, OnRun onSuccess = {}, OnError onFailure = {});
void goNext(int eventIndex, std::optional<int> layer, OnRun onSuccess = {}, OnError onFailure = {});
void recover(OnRun onSuccess = {}, OnError onFailure = {});

/// Only renews the session: the map stays as it is.
void recoverOnReconnect(OnRun onSuccess = {}, OnError onFailure = {});
/// Builds the run again from the server's state, and enters it.
void retry(std::optional<OnlineData> onlineData = {});
void reload(std::optional<OnlineData> onlineData = {});

// The run stays on in the model after these, until `enterCamp`.
void goHome(int eventIndex, OnResult onSuccess = {}, OnError onFailure = {});
void exit(ExitKind safe_type, OnResult onSuccess = {}, OnError onFailure = {});
void finishQuest(OnReply<proto::dungeon_finish_quest> onSuccess = {}, OnError onFailure = {});
void finishStage(OnReply<proto::dungeon_finish_stage> onSuccess = {}, OnError onFailure = {});

void enterCamp();
/// What a map's exit does: back to the camp, at the entrance of that tag. A run is given up on the way.
void toMap(const std::string& tag = {});
/// Sends nothing outside a run, with a fixed team or in a gap stage.
void saveTeamState(bool isAll, const proto::teamState& data, bool isTopChanged, OnSuccess onSuccess = {},
                   OnError onFailure = {});

// ---- Reports (dungeon_reports.cpp). An event is done only when the server says so.

using OnCompletion = Callback<void(const proto::eventCompletion&)>;

struct ReportOptions {
    bool isDrama = false;
    bool isRetry = false; ///< Sends the last report again.
    OnError onHashFail;
};

/// Reports a won fight. One without an event (index 0) succeeds at once; with the party down the defeat shows instead.
/// Of the replies to one report and its resends, only the first success counts.
void finishMonster(int eventIndex, OnCompletion onSuccess = {}, OnError onFailure = {},
                   const ReportOptions& options = {});
void finishMonsterYD(int maxClass, int eventIndex, OnCompletion onSuccess = {}, OnError onFailure = {},
                     const ReportOptions& options = {});
void finishMonsterDrama(int eventIndex, OnCompletion onSuccess = {}, OnError onFailure = {});
std::string getBattleHash(int eventIndex, bool isDrama = false);
void onEventComplete(int eventIndex, const proto::eventCompletion& reply);
void onEventsetSelect(int eventIndex, int eventsetIndex);

void getGatherInfo(int eventIndex, std::optional<int> eventsetIndex,
                   Callback<void(const proto::eventLoot&)> onSuccess = {}, OnError onFailure = {});
/// `bagInfo` is the bag as the player has filled it; absent where there is no choice.
void getGather(int eventIndex, const std::optional<std::vector<proto::lootSlot>>& bagInfo,
               std::optional<int> eventsetIndex, OnCompletion onSuccess = {}, OnError onFailure = {});
void getShrine(int eventIndex, std::optional<int> eventsetIndex, OnCompletion onSuccess = {}, OnError onFailure = {});
/// Picks up what the monsters of an event have dropped.
void getDropItem(int eventIndex, const std::vector<proto::droppedItem>& items, OnSuccess onSuccess = {},
                 OnError onFailure = {});

/// Whether the event that was completed last asks for that guide.
bool checkGuide(int id);

struct Passed {
    bool isPassed = false;
    int count = 0;
    int total = 0;
};
Passed isPassed();

// ---- The party between fights (dungeon_party.cpp)

/// Absent until the server has told it.
std::optional<double> getHeroHP(HeroId heroId);
/// The share of the hero's maximum that is lost for the run, in percent.
double getHeroHPLose(HeroId heroId);
/// No hero on the map is standing.
bool checkAllDie();
/// No hero of the team has health left in the run.
bool idDeadout();
/// Adds the health and the damage dealt of each position that has a unit.
void uploadHeroHP(proto::fightOutcome& params);
/// Logic frames before a trap's hits show.
void setTrapHeroDelay(double frames);
double getModaoMP();
double getModaoMax();
void debugSetModaoMP(double mp);
int getSneakPoint();

struct SneakBuff {
    int id = 0;
    double time = 0;
};
SneakBuff getSneakBuff();

struct RuneSlot {
    int used = 0;
    int base_id = 0; ///< 0 in an empty slot.
    int num = 0;     ///< Uses left.
};
void prepareRune();
const std::vector<RuneSlot>& getRuneList();
/// Counted from 1; absent when there is no such slot.
std::optional<RuneSlot> getRune(int index);
void useRuneBattle(int index);

/// By slot, from 1. Those beyond `getShrineMax` are the lucky ones.
const std::map<int, proto::shrineInfo>& getShrineData();
int getShrineMax();
void removeShrine(const proto::shrineInfo& record, OnSuccess onSuccess = {}, OnError onFailure = {});
void refreshShrine();
void clearShrine();
std::vector<proto::shrineInfo> getLuckyShrineList();
int countShrine(const std::optional<std::set<int>>& buffTypes = {});

// ---- The abyss (dungeon_abyss.cpp). Rows are absent where there are none.

Row getAbyssInfo(int layer);
std::optional<RunPlan::LayerPick> getLayerRandomAbyss(int layer);
/// The row and those that follow it.
std::vector<Row> getAbyssGroup(const Row& abyss);
bool isAkasa();
bool isNormalLayer(const Row& abyss);
bool isBossLayer(const Row& abyss);
bool isBossNeoLayer(int layer);
bool isBossOpen(const Row& abyss);
Row getAbyssPreview();

struct AkasaInfo {
    int startLayer = 0;
    int overLayer = 0;
    int startLevel = 0;
    int overLevel = 0;
};

struct LayerArea {
    Row csv;
    int chapterID = 0;
    std::optional<int> chapterIndex;
};

struct AreaList {
    std::vector<Row> areas; ///< The newest first.
    int currentIndex = 0;   ///< Among all areas, from 1.
    int opened = 0;
};

struct Entrance {
    Row csv;
    int areaID = 0;
    int areaIndex = 0;
    bool isAkasa = false;
};

struct EntranceList {
    std::vector<Entrance> entrances; ///< The newest first.
    Row boss;
    Row akasa;
};

struct AreaProgress {
    int maps = 0;
    int mapsPassed = 0;
    int mines = 0;
    int minesTaken = 0;
};

void initAbyssArea();
/// Drops the tables of the areas.
void clearCache();
std::optional<AkasaInfo> getAkasaInfo(int areaID);
std::optional<LayerArea> getLayerArea(int layer);
bool isAreaFinished(int areaID);
AreaList getAreaList();
EntranceList getEntranceList(int areaID);
AreaProgress getAreaInfo(int areaID);

// ---- What governs the run (dungeon_terrain.cpp)

struct Title {
    std::string title;
    std::string subtitle;
};

/// For the curtain.
Title getTitle(int type, const TextId& dungeonID, int questID = 0, std::int64_t abyssSeed = 0);
Row getTerrainCSV();
Row getTerrain();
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
