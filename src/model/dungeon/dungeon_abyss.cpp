/*
 * Answers questions about the abyss from its sheets and the deepest layer reached. The area
 * queries share one set of tables, built on first use from the abyss rows in order of layer: one
 * pass finds where each area ends, the next gives each layer its area, and the last hands the
 * entrances to the areas. `clearCache` drops these tables and the next area query rebuilds them.
 * Progress is not stored in them but compared on each call.
 */
#include "model/dungeon/dungeon_abyss.h"

#include "model/abyss/info_abyss_reward.h"
#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/furnace/info_furnace.h"
#include "model/mission/info_mission.h"
#include "runtime/csv_parser.h"
#include "runtime/sheets_kept.h"

#include <algorithm>

namespace InfoDungeon {
namespace {

enum Akasa : int { kAkasaLayer = 1, kAkasaEnd = 2 };

struct Area {
    Row end; ///< Its layer is the area's boss layer.
    // The last normal layer before the end row; `isBossOpen` asks whether it was reached.
    int openLayer = 0;
    Row akasa;
    std::optional<AkasaInfo> akasaInfo;
    std::vector<Row> entrances;

    int bossLayer() const { return end.integer("layer"); }
};

struct AreaTables {
    /// Only those that have an end row.
    std::map<int, Area> areas;
    std::map<int, LayerArea> layers;
};

std::optional<AreaTables> areaTables;

int layerOf(const Row& abyss) {
    return abyss.integer("layer");
}

bool isEntrance(const Row& abyss) {
    return abyss.integer("entrance") == 1;
}

/// Returns the layers that have a normal entrance.
std::set<int> findAreaEnds(const std::vector<Row>& rows, AreaTables& tables) {
    // The rows must come sorted by layer, because an end row takes over whatever the loop has seen
    // before it.
    std::set<int> entranceLayers;
    int lastNormalLayer = 0;
    Row akasaStart;
    Row akasaEnd;
    for (const Row& row : rows) {
        // This comes before the updates below, so that an end row is not its own opening layer:
        // with normal layers up to 9 and the end row on 10, `openLayer` is 9.
        if (row.isSet("area_id")) {
            Area& area = tables.areas[row.integer("area_id")];
            area.end = row;
            area.openLayer = lastNormalLayer;
            area.akasa = akasaStart;
            if (akasaStart && akasaEnd) {
                area.akasaInfo = {layerOf(akasaStart), layerOf(akasaEnd), akasaStart.integer("level"),
                                  akasaEnd.integer("level")};
            }
        }
        if (isNormalLayer(row)) {
            lastNormalLayer = layerOf(row);
            if (isEntrance(row)) entranceLayers.insert(lastNormalLayer);
        }
        if (row.integer("is_akasa") == kAkasaLayer && isEntrance(row)) akasaStart = row;
        if (row.integer("is_akasa") == kAkasaEnd) akasaEnd = row;
    }
    return entranceLayers;
}

/// The layer right after a boss layer belongs to no area; the server counts so too.
void shareOutLayers(const std::set<int>& entranceLayers, AreaTables& tables) {
    std::map<int, std::optional<int>> entranceCounts;
    int firstLayer = 0;
    for (const Row& row : CsvParser::getCsvList("abyss_area")) {
        const auto area = tables.areas.find(row.id());
        if (area == tables.areas.end()) continue;
        const int chapter = row.integer("chapter");
        std::optional<int>& count = entranceCounts[chapter];
        // The areas must come in order of depth, as each starts from the end of the one before:
        // boss layers 10 and 20 give layers 0 to 10 and 12 to 20. The count runs on through a
        // chapter's areas and has no value before its first entrance. Entrances on 1 and 4 give
        // layers 1 to 3 the index 0, and layer 4 the index 1.
        for (int layer = firstLayer; layer <= area->second.bossLayer(); ++layer) {
            if (entranceLayers.contains(layer)) count = count.value_or(-1) + 1;
            tables.layers[layer] = {row, chapter, count};
        }
        firstLayer = area->second.bossLayer() + 2;
    }
}

const AreaTables& tables() {
    initAbyssArea();
    return *areaTables;
}

/// Null for an area without an end row.
const Area* findArea(int areaID) {
    // The pointer stays valid until `clearCache` drops the tables, so it must not be kept across
    // calls.
    const auto found = tables().areas.find(areaID);
    return found == tables().areas.end() ? nullptr : &found->second;
}

bool isReached(const Row& abyss) {
    return layerOf(abyss) <= getAbyssMaxLayer();
}

void countMines(const Row& entrance, AreaProgress& progress) {
    for (const Row& row : getAbyssGroup(entrance)) {
        if (!row.isSet("mine_index")) continue;
        ++progress.mines;
        if (InfoFurnace::getMineRecord(row.integer("mine_index")) > 0) ++progress.minesTaken;
    }
}

}

Row getAbyssInfo(int layer) {
    return CsvParser::getFilteredData("abyss_info", {{"layer", layer}});
}

std::optional<RunPlan::LayerPick> getLayerRandomAbyss(int layer) {
    const Row mission = InfoMission::checkLayer(layer);
    // Without a mission on the layer there is no terrain to ask for, which is not the same as an
    // empty one.
    const auto terrain = mission ? std::optional(mission.text("map_type")) : std::nullopt;
    return RunPlan::pickLayer(layer, layer >= getAbyssMaxLayer(), getSeed(), terrain);
}

std::vector<Row> getAbyssGroup(const Row& abyss) {
    std::vector<Row> chain;
    // A row that is already in the chain ends it, so a loop of `next` cannot run forever: 5, 6, 5
    // gives 5 and 6. An absent row gives an empty chain.
    for (Row row = abyss; row && std::ranges::find(chain, row.id(), &Row::id) == chain.end();) {
        chain.push_back(row);
        row = row.isSet("next") ? CsvParser::getCsvData("abyss", row["next"]) : Row();
    }
    return chain;
}

bool isAkasa() {
    const Row row = getType() == TYPE::ABYSS ? getDungeonCSV().run : Row();
    return row && row.integer("is_akasa") == kAkasaLayer;
}

bool isNormalLayer(const Row& abyss) {
    // Any `is_akasa` value rules the row out, the end mark included, whereas `isAkasa` accepts
    // `kAkasaLayer` alone.
    return !abyss.isSet("is_akasa") && !isBossLayer(abyss);
}

bool isBossLayer(const Row& abyss) {
    const Row area = abyss.isSet("area_id") ? CsvParser::getCsvData("abyss_area", abyss["area_id"]) : Row();
    return area && (area.integer("is_boss") == 1 || area.integer("is_boss") == 2);
}

bool isBossNeoLayer(int layer) {
    const std::set<int>& layers = CsvParser::kept([] {
        std::set<int> found;
        for (const Row& neo : CsvParser::getCsvRaw("abyss_neo")) {
            if (const Row row = CsvParser::getCsvData("abyss", neo["abyss"])) found.insert(layerOf(row));
        }
        return found;
    });
    return layers.contains(layer);
}

bool isBossOpen(const Row& abyss) {
    const Area* area = abyss.isSet("area_id") ? findArea(abyss.integer("area_id")) : nullptr;
    return area && area->openLayer <= getAbyssMaxLayer();
}

Row getAbyssPreview() {
    for (const Row& row : CsvParser::getCsvList("abyss_preview")) {
        // Takes the first match, so the sheet must ascend by id: with ids 10, 20 and 30, level 15
        // gets row 20, and level 31 gets none.
        if (row.id() >= getAbyssMaxLevel()) return row;
    }
    return {};
}

void initAbyssArea() {
    if (areaTables) return;
    AreaTables built;
    const std::vector<Row> rows = CsvParser::getCsvList("abyss", {.sortKey = "layer"});
    // `findAreaEnds` fills the areas before `shareOutLayers` reads them. Neither may call a query
    // that goes through `tables()`, which would start the build again while `areaTables` is still
    // unset.
    shareOutLayers(findAreaEnds(rows, built), built);
    for (const Row& row : rows) {
        const auto layer = built.layers.find(layerOf(row));
        if (isEntrance(row) && layer != built.layers.end())
            built.areas[layer->second.csv.id()].entrances.push_back(row);
    }
    areaTables = std::move(built);
}

void clearCache() {
    areaTables.reset();
}

std::optional<AkasaInfo> getAkasaInfo(int areaID) {
    const Area* area = findArea(areaID);
    return area ? area->akasaInfo : std::nullopt;
}

std::optional<LayerArea> getLayerArea(int layer) {
    const auto found = tables().layers.find(layer);
    return found == tables().layers.end() ? std::nullopt : std::optional(found->second);
}

bool isAreaFinished(int areaID) {
    const Area* area = findArea(areaID);
    return area && isReached(area->end);
}

AreaList getAreaList() {
    const std::vector<Row> all = CsvParser::getCsvList("abyss_area");
    const auto isOfChapter = [](const Row& row) { return row.integer("chapter") == InfoChapter::getID(); };
    const auto current = std::ranges::find_if(all, [&](const Row& row) {
        const Area* area = findArea(row.id());
        return isOfChapter(row) && area && area->bossLayer() >= getAbyssMaxLayer();
    });
    AreaList list;
    // When no area matches, `current` is the end of the list and the index is capped: with five
    // areas, the third gives 3, and no match gives min(6, 5) = 5. The cap also keeps the loop
    // below within `all`.
    list.currentIndex = static_cast<int>(std::min(current - all.begin() + 1, std::ssize(all)));
    list.opened = InfoAbyssReward::getAreaOpened();
    for (int position = std::min(list.opened, list.currentIndex); position >= 1; --position) {
        if (isOfChapter(all[position - 1])) list.areas.push_back(all[position - 1]);
    }
    return list;
}

EntranceList getEntranceList(int areaID) {
    const Area* area = findArea(areaID);
    if (!area) return {};
    const Area* before = findArea(areaID - 1);
    // With no area before this one the bound is -1, so that an entrance on layer 0 still counts.
    const int above = before ? before->bossLayer() : -1;
    const int deepest = std::min(getAbyssMaxLayer(), area->bossLayer());
    const bool hasBoss = CsvParser::getCsvData("abyss_area", areaID).integer("is_boss") == 1;

    // The area's own rows are the defaults; a matching entrance within the reached layers replaces
    // them below.
    EntranceList list{.entrances = {}, .boss = area->end, .akasa = area->akasa};
    std::set<int> taken;
    for (const Row& row : area->entrances) {
        if (layerOf(row) <= above || layerOf(row) > deepest) continue;
        if (hasBoss && row.isSet("area_id")) {
            list.boss = row;
        } else if (row.isSet("is_akasa")) {
            list.akasa = row;
        } else if (taken.insert(layerOf(row)).second) {
            list.entrances.push_back({.csv = row, .areaID = areaID, .areaIndex = static_cast<int>(taken.size())});
        }
    }
    std::ranges::reverse(list.entrances);
    return list;
}

AreaProgress getAreaInfo(int areaID) {
    const Area* area = findArea(areaID);
    if (!area) return {};
    AreaProgress progress;
    std::set<int> seen;
    int reached = 0;
    Row lastNormal;
    for (const Row& row : area->entrances) {
        if (!seen.insert(layerOf(row)).second) continue;
        // Mines are counted before the filter, so those behind entrances that are not normal count
        // too, though such entrances are no maps.
        countMines(row, progress);
        if (!isNormalLayer(row)) continue;
        ++progress.maps;
        if (isReached(row)) ++reached;
        lastNormal = row;
    }
    // Reaching an entrance passes the map before it; the last is passed with the end of its chain.
    const bool isLastPassed = lastNormal && isReached(getAbyssGroup(lastNormal).back());
    // With four maps and three reached, two are passed; with all four reached and the last chain
    // ended, four. The lower bound turns the -1 of an area where nothing is reached into 0.
    progress.mapsPassed = std::max(0, reached - 1 + (isLastPassed ? 1 : 0));
    return progress;
}

}
