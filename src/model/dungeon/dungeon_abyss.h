#pragma once

#include "rules/run_plan.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The abyss: its layers, areas and entrances (dungeon_abyss.cpp). Rows are absent where there are none.
namespace InfoDungeon {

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

}
