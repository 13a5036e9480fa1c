/*
 * Works out the contents of a run from the sheets, its identity and its seeds. Each function that
 * draws starts a generator of its own from a seed it is given, so equal seeds and sheets repeat
 * the result. This holds only while the number and order of draws stay the same, which makes the
 * order of loops and tests part of the outcome. `mapsOf` goes through `rowsOf` and so sees the
 * maps after the abyss swap.
 */
#include "rules/run_plan.h"

#include "base/md5.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

#include <algorithm>

namespace RunPlan {
namespace {

/// The layer's pick is seeded with the run's seed modulo the layer plus this.
constexpr int kLayerSeedBase = 2501;

// A row is found by `runType` and `type` together; the rest says where its data lies.
struct MutationKind {
    int runType;
    int type;
    std::string_view sheet;
    std::string_view monsterSheet;
    std::string_view dropPrefix;
};

constexpr MutationKind kMutationKinds[] = {
    {RunType::ABYSS, 0, "abyss_mutate", "abyss_mutate_monster", "mutate"},
    {RunType::ABYSS, 1, "abyss_akasa_mutate", "abyss_mutate_monster", "mutate"},
    {RunType::STAGE, 2, "stage_mutate", "stage_mutate_monster", "stage_mutate"},
};

/// The ids of the rows that trade maps, ascending, by their `map_random`.
const std::map<std::string, std::vector<int>>& swapGroups() {
    const auto& groups = CsvParser::kept([] {
        std::map<std::string, std::vector<int>> built;
        for (const Row& row : CsvParser::getCsvList("abyss")) {
            if (row.isSet("map_random")) built[row.text("map_random")].push_back(row.id());
        }
        return built;
    });
    return groups;
}

Row withSwappedMaps(const Row& row, std::int64_t abyssSeed) {
    if (!row || !row.isSet("map_random")) return row;
    // The row is in this group because `swapGroups` collects each row with a `map_random` under
    // that same value.
    const std::vector<int>& group = swapGroups().at(row.text("map_random"));
    const auto place = std::ranges::find(group, row.id()) - group.begin();
    // The row takes the maps of whichever id lands on its own place. If {11, 12, 13} is drawn as
    // {13, 11, 12}, row 11 gets the maps of 13, row 12 those of 11 and row 13 those of 12.
    const int partnerID = Random(static_cast<double>(abyssSeed)).order(group).at(place);
    if (partnerID == row.id()) return row;

    const Row partner = CsvParser::getCsvData("abyss", partnerID);
    NamedCells maps;
    for (const std::string& column : row.columns()) {
        // Group and terrain stay the row's own; only the other "map_" columns come from the
        // partner.
        if (column.starts_with("map_") && column != "map_random" && column != "map_type") {
            maps.emplace_back(column, partner[column]);
        }
    }
    return row.with(maps);
}

Rows questRows(const Row& row, std::string_view mapSheet, const Identity& run) {
    if (!row) return {};
    // The map row is keyed by both ids: dungeon 5 and quest 2 give "5_2".
    return {row, CsvParser::getCsvData(mapSheet, fmt::format("{}_{}", run.dungeonID, run.questID))};
}

}

Rows rowsOf(const Identity& run) {
    using CsvParser::findCsvData;
    switch (run.type) {
    case RunType::QUEST: return questRows(findCsvData("quest_dungeon", run.dungeonID), "quest_map", run);
    // A task is looked up by its quest, though its map key still begins with the dungeon.
    case RunType::TASK: return questRows(findCsvData("task_quest", run.questID), "task_quest_map", run);
    case RunType::STAGE: return {.run = findCsvData("stage", run.dungeonID), .map = {}};
    case RunType::ABYSS: return {.run = withSwappedMaps(findCsvData("abyss", run.dungeonID), run.abyssSeed), .map = {}};
    default: return {};
    }
}

std::vector<std::string> mapsOf(const Identity& run) {
    const Rows rows = rowsOf(run);
    const Row& row = run.type == RunType::QUEST || run.type == RunType::TASK ? rows.map : rows.run;
    std::vector<std::string> maps;
    if (!row) return maps;
    for (const Cell& name : SheetUtil::getColumnValueList(row, "map_")) maps.push_back(name.text());
    return maps;
}

std::vector<int> eventSeeds(std::int64_t mapSeed, std::size_t eventCount) {
    // One generator serves all events in turn, so adding events at the end leaves the earlier
    // seeds unchanged.
    Random random(static_cast<double>(mapSeed));
    std::vector<int> seeds(eventCount);
    for (int& seed : seeds) seed = random.getInt(1, kMaxSeed);
    return seeds;
}

std::string battleHash(std::int64_t session, int mapIndex, int eventIndex, int eventSeed, bool isDrama,
                       std::string_view check) {
    // The field order and the colons are part of the digest. fmt writes the flag as "true" or
    // "false", not as 1 or 0.
    return Md5::hex(fmt::format("{}:{}:{}:{}:{}:{}", session, mapIndex, eventIndex, eventSeed, isDrama, check));
}

std::optional<LayerPick> pickLayer(int layer, bool isNew, std::int64_t seed,
                                   const std::optional<std::string>& mapType) {
    // A guide row wins outright, whatever the terrain asked for. Without one, a new run draws like
    // any other.
    if (isNew) {
        if (const Row guide = CsvParser::getFilteredData("abyss", {{"layer", layer}, {"guide_map", 1}})) {
            return LayerPick{guide.id(), 1};
        }
    }
    std::vector<int> ids;
    std::vector<double> weights;
    for (const Row& row : CsvParser::getCsvList("abyss", {.filters = {{"layer", layer}, {"entrance", 1}}})) {
        // Without a `mapType` any terrain will do, but the row must name one.
        const bool fitsTerrain = mapType ? row.text("map_type") == *mapType : row.isSet("map_type");
        if (row.integer("guide_map") == 1 || !row.isSet("rare") || !fitsTerrain) continue;
        ids.push_back(row.id());
        // The higher `rare`, the smaller the chance: values 1 and 4 weigh 1 and 0.25, so the first
        // is drawn four times out of five.
        weights.push_back(1 / row.number("rare"));
    }
    if (ids.empty()) return {};
    // For layer 3 the divisor is 2504, so a seed of 10000 becomes 2488.
    Random random(static_cast<double>(seed % (layer + kLayerSeedBase)));
    const auto picked = SheetUtil::getPowerRandomIndex(weights, random);
    if (!picked) return {};
    // The drawn index counts from 1.
    return LayerPick{ids[*picked - 1], static_cast<int>(ids.size())};
}

Mutation mutationOf(int runType, Modifier mutation) {
    const auto* kind = std::ranges::find_if(kMutationKinds, [&](const MutationKind& candidate) {
        return candidate.runType == runType && candidate.type == mutation.type;
    });
    if (kind == std::end(kMutationKinds) || mutation.id == 0) return {};
    Mutation found;
    found.row = CsvParser::getCsvData(kind->sheet, mutation.id);
    // An unknown id leaves all parts absent.
    if (!found.row) return found;
    if (found.row.isSet("monster_id"))
        found.monster = CsvParser::getCsvData(kind->monsterSheet, found.row["monster_id"]);
    if (found.row.isSet("monster_drop_index")) {
        // An index of 2 gives "mutate2_drop_id_" for an abyss and "stage_mutate2_drop_id_" for a
        // stage.
        found.dropAffix = fmt::format("{}{}_drop_id_", kind->dropPrefix, found.row["monster_drop_index"]);
    }
    return found;
}

std::map<int, int> assignActvMonsters(std::vector<ActvStock> stock, const std::vector<int>& monsterEvents,
                                      std::int64_t mapSeed) {
    // Entries without a chance must go first, or they would use up draws and change the later
    // results.
    std::erase_if(stock, [](const ActvStock& entry) { return entry.prob_1000 <= 0; });
    // Sorting by id makes the draws independent of the order in which the stock arrives.
    std::ranges::sort(stock, {}, &ActvStock::id);
    Random random(static_cast<double>(mapSeed));
    std::map<int, int> assigned;
    for (const int event : random.order(monsterEvents)) {
        for (ActvStock& entry : stock) {
            // The count is tested first, so a spent entry uses no draw. With `prob_1000` at 250, a
            // draw of up to 0.25 succeeds.
            if (entry.num <= 0 || random.next() * 1000 > entry.prob_1000) continue;
            // A later monster takes the place of an earlier one, and both are spent: so the server counts.
            assigned[event] = entry.id;
            --entry.num;
        }
    }
    return assigned;
}

}
