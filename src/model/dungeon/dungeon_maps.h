#pragma once

#include "proto/records/dungeon.h"
#include "rules/map_event.h"
#include "rules/run_plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The maps and events of the run (dungeon_maps.cpp). Indices count from 1.
namespace InfoDungeon {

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

}
