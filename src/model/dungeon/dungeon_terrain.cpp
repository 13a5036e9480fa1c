/*
 * Looks up the sheet rows that shape a run: its titles, its terrain, its mutation and the area
 * whose settings apply. The lookups read the shared `run` and `lasting` state on each call rather
 * than keep a copy, so their answers change as soon as that state does. The mutation getters all
 * go through one helper, which gives an empty mutation outside a run and in a gap stage. Where
 * nothing applies, the answer is an absent row, an empty optional or 0, which callers must test.
 */
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/run.h"
#include "model/naraka/info_naraka.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/map_state.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"

namespace InfoDungeon {
namespace {

constexpr int kStageTerrain = 2;

// `lasting.mutate` outlives the run that set it, so without the test for a run an old mutation
// would still answer at home.
RunPlan::Mutation mutation() {
    return inDungeon() && !inGap() ? RunPlan::mutationOf(getType(), lasting.mutate) : RunPlan::Mutation();
}

// Entries are compared whole and as text: "12,15" admits stage 15 but not stage 1. A row without
// the list admits every stage.
bool admitsStage(const Row& mutation, int stageID) {
    if (!mutation.isSet("stage_match")) return true;
    const auto stages = StringUtil::split(mutation.text("stage_match"), ",");
    return std::ranges::find(stages, std::to_string(stageID)) != stages.end();
}

Row areaOf(const Row& owner) {
    return owner ? CsvParser::findCsvData("abyss_area", owner["abyss_area"]) : Row();
}

}

// The subtitle is the map's name and stays empty without a map row. A task whose map names a
// dungeon takes its title from "quest_dungeon" instead of from the run's row.
Title getTitle(int type, const TextId& dungeonID, int questID, std::int64_t abyssSeed) {
    const RunPlan::Rows rows = RunPlan::rowsOf({type, dungeonID.text(), questID, abyssSeed});
    if (!rows.run) return {};
    if (!rows.map) return {rows.run.text("name"), {}};
    const bool namesDungeon = type == TYPE::TASK && rows.map.isSet("dungeon");
    const Row titled = namesDungeon ? CsvParser::getCsvData("quest_dungeon", rows.map["dungeon"]) : rows.run;
    return {titled.text("name"), rows.map.text("name")};
}

// A map row takes precedence even if its "dungeon" cell is empty: the result is then "plain", not
// the run's "map_type".
Row getTerrainCSV() {
    const RunPlan::Rows rows = getDungeonCSV();
    const Cell key = rows.map ? rows.map["dungeon"] : rows.run ? rows.run["map_type"] : Cell();
    const Row terrain = key.isSet() ? CsvParser::findCsvData("abyss_terrain", key) : Row();
    return terrain ? terrain : CsvParser::getCsvData("abyss_terrain", "plain");
}

Row getTerrain() {
    if (!inDungeon() || getType() != TYPE::STAGE) return {};
    const auto [type, id] = lasting.terrain;
    return stageTerrainOf(type, id);
}

Row stageTerrainOf(std::int64_t terrainType, std::int64_t terrainId) {
    if (terrainType != kStageTerrain || terrainId == 0) return {};
    return CsvParser::getCsvData("stage_terrain", static_cast<int>(terrainId));
}

Row getMutate() {
    return mutation().row;
}

std::optional<std::string> getMutateFriendBuff() {
    const Row row = getMutate();
    return row && row.isSet("friend_buff") ? row.textIf("friend_buff") : std::nullopt;
}

Row getMutateMonster() {
    return mutation().monster;
}

std::optional<std::string> getMutateMonsterDropAffix() {
    return mutation().dropAffix;
}

// The candidates of a stage are filtered once and kept until the program ends, in the order of the
// sheet. The generator is not touched when there are none.
int getStageMutate(int stageID, Random& random) {
    static std::map<int, std::vector<Row>> candidatesByStage;
    if (!candidatesByStage.contains(stageID)) {
        std::vector<Row> rows = CsvParser::getCsvList("stage_mutate");
        std::erase_if(rows, [&](const Row& row) { return !row.isSet("weight") || !admitsStage(row, stageID); });
        candidatesByStage[stageID] = std::move(rows);
    }
    const std::vector<Row>& candidates = candidatesByStage[stageID];
    const Row picked = candidates.empty() ? Row() : SheetUtil::getPowerRandomRow(candidates, random, "weight");
    return picked ? picked.id() : 0;
}

// Takes the first row that reaches the level, so the rows of a season must ascend by "dust_level".
// With rows for 10, 20 and 30, level 11 gets the row for 20, and level 31 gets none.
Row getDustAttrGen(int dustID, int level) {
    for (const Row& row : CsvParser::getCsvList("dust_attr_gen", {.filters = {{"dust_id", dustID}}})) {
        if (row.integer("dust_level") >= level) return row;
    }
    return {};
}

Row getAreaCSV() {
    if (InfoNaraka::inNarakaBoss()) return areaOf(InfoNaraka::getNarakaCSV());
    if (inDust()) return areaOf(CsvParser::getCsvData("dust", run.stage.id));
    const auto area = getType() == TYPE::ABYSS ? getLayerArea(getEnterLayer()) : std::nullopt;
    return area ? area->csv : Row();
}

// Without an area the run's level decides, and the threshold itself counts: at 50, level 50 is
// fixed and 49 is not. With an area its own column decides, whatever the level.
bool isFixTough() {
    const Row area = getAreaCSV();
    if (!area) return CsvParser::getConfig("fix_tough_level").integer() <= getLevel();
    const char* const plain = inDust() ? "dust_tough" : "tough";
    const char* const neo = inDust() ? "dust_tough_neo" : "tough_neo";
    return area.integer(CONFIG.isNeo ? neo : plain) == 1;
}

// The pop-up closes only after the party has been moved; on failure it stays open beneath the
// alert.
void jumpToEnter() {
    if (!ports::dropPartyAtEntrance()) return Alert::open(getSrcText("未找到入口"));
    PopManager::close();
}

}
