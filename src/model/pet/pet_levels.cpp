/*
 * Derives a pet's stage chain, shown levels, stars and attribute growth from sheet rows and the
 * pet record, which it only reads. Stages are rows of the sheet "pet", linked forward by
 * `next_id`; the backward link comes from an index that inverts that column and stays in the
 * cache. The chain walks use these two links and end on an empty row or a missing id. Above the
 * peak level the sheet "pet_peak_level" takes over the shown level and the stars.
 */
#include "model/pet/info_pet.h"

#include "base/wire/record.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/user/info_function.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace InfoPet {
namespace {

constexpr int kGrowthRankFeature = 10201;
constexpr double kSeedRange = 65536;

/// For each stage but the first, the one before it.
using StageMap = std::map<int, int>;

// The first call with a key builds the index over the whole sheet, later calls only look it up.
// The two callers pass different keys, so two equal maps are kept. When two stages name the same
// `next_id`, the later row wins.
std::optional<int> stageBefore(int baseID, std::string_view cacheKey) {
    if (!CacheData::find(cacheKey)) {
        StageMap stages;
        for (const Row& stage : CsvParser::getCsvRaw("pet")) {
            if (stage.isSet("next_id")) stages[stage.integer("next_id")] = stage.id();
        }
        CacheData::set(cacheKey, std::move(stages));
    }
    const StageMap& stages = *CacheData::get<StageMap>(cacheKey);
    const auto found = stages.find(baseID);
    return found != stages.end() ? std::optional(found->second) : std::nullopt;
}

Row previousStage(const Row& stage) {
    const std::optional<int> id = getPreJob(stage.id());
    return id ? CsvParser::getCsvData("pet", *id) : nullptr;
}

Row nextStage(const Row& stage) {
    return stage.isSet("next_id") ? CsvParser::getCsvData("pet", stage["next_id"]) : nullptr;
}

/// In [0, 1).
double growthPosition(const petInfo& pet, std::string_view attr) {
    return proto::getField(pet, fmt::format("{}_seed", attr)).number() / kSeedRange;
}

}

// The chain ends with `baseID` itself; stages after it are not included. With 1 leading to 2 and 2
// to 3, asking for 3 grows {3}, {2, 3}, {1, 2, 3}.
std::vector<int> getJobTree(int baseID) {
    std::vector<int> chain{baseID};
    while (const auto before = stageBefore(chain.front(), "InfoPet_prePetCache")) {
        // A loop in `next_id` would otherwise keep this walk going forever.
        if (std::ranges::count(chain, *before) > 0) break;
        chain.insert(chain.begin(), *before);
    }
    return chain;
}

int getBaseJob(int baseID) {
    return getJobTree(baseID).front();
}

std::optional<int> getPreJob(int baseID) {
    return stageBefore(baseID, "InfoPet_preJobCache");
}

// Walks back while the stage is above the wanted level, then forward while it is below. Running
// off either end gives an empty row, so callers must test the result. If the chain skips the
// wanted level, the next higher stage comes back.
Row getJobLevelCSV(int baseID, int jobLevel) {
    Row stage = CsvParser::getCsvData("pet", baseID);
    while (stage && jobLevel < stage.integer("job_level")) stage = previousStage(stage);
    while (stage && stage.integer("job_level") < jobLevel) stage = nextStage(stage);
    return stage;
}

// Counts from the first stage of the chain, so the stage the pet is in now plays no part. With
// `lv_max` 20 and 40 at job levels 0 and 1, level 19 gives 0 and level 20 gives 1. The last stage
// has no `next_id` and ends the count.
int getJoblevel(const petInfo& pet, int level) {
    Row stage = CsvParser::getCsvData("pet", getBaseJob(pet.base_id));
    int jobLevel = stage.integer("job_level");
    for (; level >= stage.integer("lv_max") && stage.isSet("next_id"); stage = nextStage(stage)) {
        jobLevel = stage.integer("job_level") + 1;
    }
    return jobLevel;
}

InfoHero::Progress getExp(const petInfo& pet, std::optional<int> customBuildingLevel) {
    const Row stage = getStage(pet);
    const Row building = InfoBuilding::getBuildingData(InfoBuilding::TAG::PET, customBuildingLevel).current;
    const Row numbers = CsvParser::findCsvData("pet_base_num", pet.level);
    const Row before = stage.integer("job_level") > 0 ? previousStage(stage) : nullptr;
    // Reaching the earlier stage's `lv_max` already counts as level 1 of this one: with 20 there
    // the offset is 19, and level 20 is shown as 1.
    const int offset = before ? before.integer("lv_max") - 1 : 0;

    InfoHero::Progress progress;
    progress.exp = pet.exp;
    progress.expNeeded = numbers ? numbers.integer64("exp") : 0;
    progress.level = pet.level;
    // The stage and the pet building both cap the level, and the lower cap holds.
    progress.levelMax = std::min(stage.integer("lv_max"), building.integer("value1"));
    progress.shownLevel = progress.level - offset;
    progress.shownJobMax = stage.integer("lv_max") - offset;
    // With a fixed team the building's cap is left out of what is shown.
    progress.shownLevelMax = InfoDungeon::isFixedTeam() ? progress.shownJobMax : progress.levelMax - offset;
    // At exactly the peak level `isPeak` is still false, so the stage's own numbers stay even if
    // the sheet has a row for that level.
    if (const auto peak = getPeakCSV(pet.level); isPeak(pet) && peak.row) {
        progress.shownLevel = peak.row.integer("level");
        progress.shownLevelMax = peak.starLevelMax;
    }
    return progress;
}

// Differs from `isPeak` only at the threshold itself: a pet there is ready but not yet past it.
bool isPeakReady(const petInfo& pet) {
    return pet.level >= GameConfig::pet_peak_level;
}

bool isPeak(const petInfo& pet) {
    return pet.level > GameConfig::pet_peak_level;
}

int peakMaxLevel() {
    const std::optional<int> last = CsvParser::getMaxID("pet_peak_level");
    // Takes the row with the last id, so the sheet's highest `pet_level` has to stand there.
    return last ? CsvParser::getCsvData("pet_peak_level", *last).integer("pet_level") : GameConfig::pet_peak_level;
}

InfoHero::PeakStep getPeakCSV(int petLevel) {
    const auto& topLevelOfStar = CsvParser::kept([] {
        // A later row of a star overwrites an earlier one, so the rows of a star must rise in
        // level for this to hold its top.
        std::map<int, int> levels;
        for (const Row& row : CsvParser::getCsvList("pet_peak_level"))
            levels[row.integer("star")] = row.integer("level");
        return levels;
    });
    const Row row = CsvParser::getFilteredData("pet_peak_level", {{"pet_level", petLevel}});
    return {row, row ? topLevelOfStar.at(row.integer("star")) : 0};
}

InfoHero::Stars getStar(const petInfo& pet) {
    if (const Row peak = getPeakCSV(pet.level).row; isPeak(pet) && peak) {
        return {InfoHero::STAR_TYPE::PEAK, peak.integer("star")};
    }
    // Job level 0 already shows one star.
    return {InfoHero::STAR_TYPE::NORMAL, getStage(pet).integer("job_level") + 1};
}

double getAttrRatio(const petInfo& pet, std::string_view attr) {
    const Cell range = getStage(pet)[fmt::format("{}_ratio", attr)];
    // A seed of 32768 lies at position 0.5 of the range; a cell that yields no number counts as 0.
    return SheetUtil::getLinearNumber(range, growthPosition(pet, attr)).value_or(0);
}

double getGrowthValue(const petInfo& pet, std::string_view attr) {
    const double multiplier = CsvParser::getCsvData("pet_quality", pet.quality).number(fmt::format("{}_ratio", attr));
    // The ratio is a percentage, and the product is cut, not rounded, to two decimals: 123.456
    // with multiplier 1.1 is 1.358016 and gives 1.35.
    return std::floor(getAttrRatio(pet, attr) / 100 * multiplier * 100) / 100;
}

InfoHero::Rank getAttrRank(const petInfo& pet, std::string_view attr) {
    const std::vector<Row> ranks = CsvParser::getCsvList("pet_quality");
    const double position = growthPosition(pet, attr);
    // `growth_value` is the upper bound of a rank, so the rows must rise in it. With bounds 0.3,
    // 0.7 and 1, position 0.5 takes the second; a position above them all takes the last.
    const auto found =
        std::ranges::find_if(ranks, [&](const Row& row) { return row.number("growth_value") >= position; });
    const Row& rank = found != ranks.end() ? *found : checkedAt(ranks, std::ssize(ranks) - 1);
    // Until the feature opens the name is blank, but the colour is still given.
    return {InfoFunction::checkFuncOpen(kGrowthRankFeature) ? rank.text("name") : "",
            InfoHero::getQualityColor(rank.id())};
}

}
