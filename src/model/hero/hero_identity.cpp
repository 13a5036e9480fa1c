/*
 * Answers who a hero is: its job row, shown name, special line, hidden avatar positions and
 * eligible affixes, along with a debug attribute set kept per hero in the cookie. Most lookups
 * start from base_id, which names a row of "hero", and reach the special line through that row's
 * sp_id. The affix list starts from the first job of the chain instead.
 */
#include "model/hero/info_hero.h"
#include "runtime/ports/map_state.h"

#include "base/json.h"
#include "model/hero/hero_ref.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"

#include <algorithm>

namespace InfoHero {
namespace {

/// The row of "hero_sp"; absent for an ordinary job.
Row specialLineOf(const Row& job) {
    return job.isSet("sp_id") ? CsvParser::findCsvData("hero_sp", job["sp_id"]) : nullptr;
}

/// Whether a cell of numbers between commas names `number`. An empty one admits all.
bool admits(const Cell& cell, std::int64_t number) {
    // Items are compared as whole numbers: "3,12" admits 12 but not 1, which a plain text search
    // would find.
    return !cell.isSet() || std::ranges::any_of(StringUtil::split(cell.text(), ","),
                                                [&](const std::string& item) { return toNumber(item) == number; });
}

/// The cell in which a special line lists its own personalities; absent if it has none.
Cell affixesOfSpecialLine(const Row& firstJob, int gender) {
    const Row line = specialLineOf(firstJob);
    if (!line || !line.isSet("random_hero")) return {};
    const Row recipe = CsvParser::getCsvData("random_hero", line["random_hero"]);
    return recipe ? recipe[{"affix_", gender}] : Cell();
}

std::string debugAttrKey(HeroId id) {
    return fmt::format("debugAttrMap_{}", id);
}

}

Row getJob(const heroInfo& hero) {
    return CsvParser::getCsvData("hero", hero.base_id);
}

int getQuality(const heroInfo& hero) {
    return hero.quality;
}

std::string getName(const heroInfo& hero) {
    // Only a line that isTrueSp accepts replaces the hero's own name, and that name still stands
    // in when no localized one is found.
    if (!isTrueSp(hero)) return hero.name;
    return Localization::getSpHeroName(getJob(hero)["sp_id"]).value_or(hero.name);
}

bool isSp(const heroInfo& hero) {
    return static_cast<bool>(specialLineOf(getJob(hero)));
}

bool isTrueSp(const heroInfo& hero) {
    const Row line = specialLineOf(getJob(hero));
    // Narrower than isSp, which accepts any row of "hero_sp".
    return line && line.integerIf("is_normal") == 0;
}

std::vector<Row> getSpStoryList(const heroInfo& hero) {
    return CsvParser::getCsvList("hero_story", {.filters = {{"sp_id", getJob(hero)["sp_id"]}}});
}

std::set<int> getAvatarHideMap(const heroInfo& hero) {
    std::set<int> hidden;
    // The decoded value is declared in the loop header so that it outlives the items read from it.
    // Text that cannot be decoded falls back to an empty value.
    for (const Value positions = Json::tryDecode(*hero.avatar_hide).value_or(Value());
         const Value& pos : positions.items()) {
        // Positions that the config does not list are dropped, and the set merges duplicates.
        if (GameConfig::avatar_hide_pos.contains(pos.integer())) hidden.insert(pos.integer());
    }
    return hidden;
}

std::vector<int> getAffixList(const heroInfo& hero) {
    // Taking the first job keeps the answer the same however far the hero has advanced.
    const Row firstJob = CsvParser::getCsvData("hero", getBaseJob(hero.base_id));
    // A list of the special line's own replaces the scan of "hero_affix" altogether.
    if (const Cell own = affixesOfSpecialLine(firstJob, hero.gender); own.isSet()) {
        const auto ids = SheetUtil::getNumberArr(own);
        return {ids.begin(), ids.end()};
    }

    // Two lists, so that affixes bound to a job come before the general ones, each group in sheet
    // order.
    std::vector<int> ofClass;
    std::vector<int> general;
    for (const Row& affix : CsvParser::getCsvList("hero_affix")) {
        if (affix.isSet("rare") && admits(affix["base_id"], firstJob.id()) && admits(affix["gender"], hero.gender)) {
            (affix.isSet("base_id") ? ofClass : general).push_back(affix.id());
        }
    }
    ofClass.insert(ofClass.end(), general.begin(), general.end());
    return ofClass;
}

void setDebugAttr(HeroId heroID, int attrTestID) {
    if (!DEV_MODE) return;
    // Stored before the refresh, so that battle data rebuilt by it can already read the new
    // choice.
    Cookie::set(debugAttrKey(heroID), attrTestID, true);
    ports::refreshBattleData(heroID);
}

Row getDebugAttr(HeroId heroID) {
    if (!DEV_MODE) return nullptr;
    const Value stored = Cookie::get(debugAttrKey(heroID));
    return stored.isNull() ? nullptr : CsvParser::getCsvData("attr_test", stored.text());
}

void clearDebugAttr(HeroId heroID) {
    // A stored null is what getDebugAttr reads as no set chosen.
    Cookie::set(debugAttrKey(heroID), nullptr, true);
    ports::refreshBattleData(heroID);
}

}
