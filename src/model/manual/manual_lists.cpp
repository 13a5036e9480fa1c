/*
 * Prepares what the manual shows: plain lists of rows, grids in which titled groups fill whole
 * lines, and sample records for heroes, pets, equipment and artifacts. The grid builders gather
 * the members of a group from the sheets and hand them to addGroup, which lays them out. Samples
 * are made from sheet rows and fixed starting values, though a pet's quality comes from the
 * player's own entry when there is one.
 */
#include "model/manual/info_manual.h"

#include "model/artifact/info_artifact.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

#include <algorithm>
#include <set>

namespace InfoManual {
namespace {

constexpr int kShownPetQuality = 4;
constexpr const char* kAnySeed = "1~65535";

// The title takes a whole line, and blank cells close the last line of members, so the next title
// starts at the left edge. With 4 columns and 5 members that is 4 cells for the title, 5 members
// and 3 blanks, 12 in all. The divisor is held at 1 or more, so a column count of 0 does not
// divide by zero.
void addGroup(std::vector<GridItem>& grid, int cols, GridItem title, const std::vector<Row>& members) {
    title.line = true;
    grid.push_back(std::move(title));
    for (int column = 1; column < cols; ++column) grid.push_back({.line = true, .empty = true});
    for (const Row& member : members) grid.push_back({.csv = member});
    while (std::ssize(grid) % std::max(cols, 1) != 0) grid.push_back({.empty = true});
}

SheetUtil::Bounds qualityRange(int pet_id) {
    const auto& ranges = CsvParser::kept([] {
        std::map<int, SheetUtil::Bounds> bySpecies;
        for (const Row& row : CsvParser::getCsvRaw("manual_pet")) {
            const double quality = row.number("quality");
            // The first row of a species sets both bounds to its quality. For later rows emplace
            // leaves the existing range alone and returns it to be widened.
            auto& range = bySpecies.emplace(row.integer("pet_id"), SheetUtil::Bounds{quality, quality}).first->second;
            range = {std::min(range.min, quality), std::max(range.max, quality)};
        }
        return bySpecies;
    });
    const auto found = ranges.find(pet_id);
    return found != ranges.end() ? found->second : SheetUtil::Bounds{kShownPetQuality, kShownPetQuality};
}

}

std::vector<Row> getListSp() {
    return CsvParser::getCsvList(sheetOf(TYPE::SP));
}

std::vector<Row> getListWeapon() {
    return CsvParser::getCsvList(sheetOf(TYPE::WEAPON));
}

std::vector<Row> getListArtifact() {
    return CsvParser::getCsvList(sheetOf(TYPE::ARTIFACT));
}

const std::vector<Row>& getListPet() {
    const auto& species = CsvParser::kept([] {
        std::vector<Row> rows;
        std::set<int> seen;
        for (const Row& row : CsvParser::getCsvList(sheetOf(TYPE::PET))) {
            // A species has a row for each of its qualities, and insert succeeds only on the
            // first, so that row stands for the species and the sheet's order is kept.
            if (seen.insert(row.integer("pet_id")).second) rows.push_back(row);
        }
        return rows;
    });
    return species;
}

std::map<int, std::vector<Row>> getTypePet() {
    std::map<int, std::vector<Row>> byFood;
    for (const Row& species : getListPet()) {
        byFood[CsvParser::getCsvData("pet", species["pet_id"]).integer("food_item")].push_back(species);
    }
    return byFood;
}

std::vector<GridItem> getListSpLink(int cols) {
    std::vector<GridItem> grid;
    for (const Row& link : CsvParser::getCsvList("manual_sp_link")) {
        std::vector<Row> members;
        for (const Cell& id : SheetUtil::getColumnValueList(link, "sp_")) {
            members.push_back(CsvParser::getCsvData(sheetOf(TYPE::SP), id));
        }
        addGroup(grid, cols, {.linkCSV = link, .allOK = isSpLinkComplete(link)}, members);
    }
    return grid;
}

std::vector<GridItem> getListPetLink(int cols) {
    const auto isRecorded = [](const Row& species) { return static_cast<bool>(getDataPet(species.integer("pet_id"))); };
    auto byFood = getTypePet();
    std::vector<GridItem> grid;
    for (const Row& food : CsvParser::getCsvList("manual_pet_link_type")) {
        // A food without species gets an empty list here, and so a title with no members. The
        // groups follow the rows of manual_pet_link_type, not the order of the map.
        const std::vector<Row>& members = byFood[food.id()];
        const int recorded = static_cast<int>(std::ranges::count_if(members, isRecorded));
        addGroup(grid, cols, {.typeCSV = food, .count = recorded}, members);
    }
    return grid;
}

std::vector<GridItem> getListAvatar(int cols) {
    std::map<int, std::vector<Row>> byClass;
    for (const Row& avatar : CsvParser::getCsvList(sheetOf(TYPE::AVATAR))) {
        byClass[CsvParser::getCsvData("equip", avatar.id()).integer("class")].push_back(avatar);
    }
    std::vector<GridItem> grid;
    // The map is sorted by key, so the groups come in ascending order of class number, while the
    // avatars within each keep their order in the sheet.
    for (const auto& [equipClass, members] : byClass) {
        addGroup(grid, cols, {.classCSV = CsvParser::getCsvData("equip_class", equipClass)}, members);
    }
    return grid;
}

int getPetQuality(int pet_id) {
    if (const EntryRef entry = getDataPet(pet_id)) return entry->quality;
    const auto [lowest, highest] = qualityRange(pet_id);
    // A pet not yet recorded is shown at quality 4, or at the nearest quality its species has: a
    // range of 1 to 3 gives 3, and 5 to 6 gives 5. A species without rows has the range 4 to 4.
    return std::clamp<int>(kShownPetQuality, lowest, highest);
}

Row getPetCSV(int pet_id, int quality) {
    return CsvParser::getFilteredData(sheetOf(TYPE::PET), {{"pet_id", pet_id}, {"quality", quality}});
}

std::optional<int> getHeroId(int spID) {
    using HeroMap = std::map<int, int>;
    constexpr std::string_view kKey = "InfoManual_manualToHeroMap";
    if (!CacheData::find(kKey)) {
        HeroMap heroes;
        for (const Row& hero : CsvParser::getCsvList("hero")) {
            // Turns the hero sheet around, from sp_id to hero. If several heroes share an sp_id,
            // emplace keeps the first; heroes without one are passed over.
            if (hero.isSet("sp_id")) heroes.emplace(hero.integer("sp_id"), hero.id());
        }
        CacheData::set(kKey, std::move(heroes));
    }
    // The map was moved into the cache, so it is read back from there on the first call as well.
    // The type asked for must be the one that was stored.
    const HeroMap& heroes = *CacheData::get<HeroMap>(kKey);
    return heroes.contains(spID) ? std::optional(heroes.at(spID)) : std::nullopt;
}

Ref<const proto::heroInfo> getHeroInfo(int spID) {
    const Row entry = CsvParser::getCsvData(sheetOf(TYPE::SP), spID);
    const Row line = CsvParser::getCsvData("hero_sp", spID);
    const Row look = CsvParser::getCsvData("random_hero", line["random_hero"]);

    const auto hero = make<proto::heroInfo>();
    hero->level = 1;
    // A hero_id set on the manual's own row wins; the lookup through the hero sheet is used only
    // without it, and may find no hero.
    hero->base_id = entry.isSet("hero_id") ? entry.integerIf("hero_id") : getHeroId(spID);
    hero->name = line.text("name");
    hero->quality = line.integer("quality");
    // Gender must be set before body and hair, because it picks the columns they are read from.
    hero->gender = SheetUtil::getInteger(look["gender"]);
    hero->body = SheetUtil::getString(look[{"body_", hero->gender}]);
    hero->hair = SheetUtil::getString(look[{"fixed_hair_", hero->gender}]);
    return hero;
}

Ref<const proto::petInfo> getPetInfo(int pet_id) {
    return make<proto::petInfo>(proto::petInfo{.base_id = pet_id, .level = 1, .quality = getPetQuality(pet_id)});
}

Ref<const proto::equipInfo> getEquipInfo(int baseID) {
    const auto piece = make<proto::equipInfo>();
    piece->base_id = baseID;
    piece->equip_pos = CsvParser::getCsvData("equip", baseID).integer("equip_pos");
    piece->level = piece->drop_level = piece->drop_rare = 1;
    piece->quality = piece->enhance_level = piece->identified = 0;
    piece->best_prefix = piece->best_suffix = piece->slot = piece->slot_max = 0;
    piece->ran = SheetUtil::getInteger(kAnySeed);
    for (int index = 1; index <= GameConfig::equip_affix_max; ++index) {
        // Affixes and gems are numbered from 1 up to and including the maximum, and each place is
        // written with 0, so none is missing from the sample.
        piece->prefix[index] = piece->preran[index] = piece->suffix[index] = piece->sufran[index] = 0;
    }
    for (int index = 1; index <= GameConfig::equip_gem_max; ++index) piece->gem[index] = 0;
    return piece;
}

Ref<const proto::artifactInfo> getArtifactInfo(int baseID) {
    const auto sample = make<proto::artifactInfo>(InfoArtifact::getSample(baseID));
    // Level and star are cleared rather than set to 0, and on the new record made above.
    sample->level.clear();
    sample->star.clear();
    return sample;
}

}
