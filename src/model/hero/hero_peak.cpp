/*
 * Covers growth beyond hero_peak_level: the peak steps with their stars, the perk tiers and
 * points, and the sigil set that a level opens. Steps and perks are turned into lookup tables on
 * first use and kept until the program ends, so the sheets must be ready by then and later changes
 * to them are not seen. A hero's own perk choices are laid over a copy of the shared tiers.
 */
#include "model/hero/info_hero.h"

#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/string_util.h"

#include <algorithm>

namespace InfoHero {
namespace {

struct PeakCache {
    std::map<int, int> stepOfHeroLevel;
    std::map<int, int> levelMaxOfStar;
};

PeakCache readPeakSteps() {
    PeakCache cache;
    for (const Row& step : CsvParser::getCsvList("hero_peak_level")) {
        cache.stepOfHeroLevel[step.integer("hero_level")] = step.id();
        // Later rows overwrite earlier ones, so each star keeps the level of its last row. This
        // relies on the steps being listed in rising order.
        cache.levelMaxOfStar[step.integer("star")] = step.integer("level");
    }
    return cache;
}

/// A level that no perk before has named opens a tier; every perk joins the tier opened last.
PerkCache readPerkTiers() {
    PerkCache cache;
    for (const Row& perk : CsvParser::getCsvList("hero_peak_perk")) {
        const int level = perk.integer("hero_level");
        const int nextTier = static_cast<int>(cache.tiers.size()) + 1;
        // emplace succeeds only for a new level. Perks at levels 110, 110 and 120 make tier 1 with
        // two perks and tier 2 with one. Perks of one level must stand together in the sheet,
        // since each joins the last tier.
        if (cache.tierOfLevel.emplace(level, nextTier).second)
            cache.tiers.push_back({.points = nextTier, .level = level});
        cache.tiers.back().ids.push_back(perk.id());
        cache.tierOfPerk[perk.id()] = cache.tiers.back().points;
    }
    return cache;
}

int earnedPerkPoints(const heroInfo& hero) {
    const Row step = getPeakCSV(hero.level).row;
    int earned = 0;
    for (const PerkTier& tier : getPerkLevelCache().tiers) {
        if (!step || tier.level > step.id()) break;
        // Points are the tier's number and already count the tiers before it, so they are replaced
        // and not summed.
        earned = tier.points;
    }
    return earned;
}

}

bool isPeakReady(const heroInfo& hero) {
    return hero.level >= GameConfig::hero_peak_level;
}

bool isPeak(const heroInfo& hero) {
    // At exactly the peak level a hero is ready but not yet in the peak.
    return hero.level > GameConfig::hero_peak_level;
}

int peakMaxLevel() {
    return CsvParser::getCsvData("hero_peak_level", CsvParser::getMaxID("hero_peak_level").value_or(0))
        .integer("hero_level");
}

PeakStep getPeakCSV(int heroLevel) {
    static const PeakCache cache = readPeakSteps();
    const auto step = cache.stepOfHeroLevel.find(heroLevel);
    // Levels without a peak step give an absent row, which callers have to expect.
    if (step == cache.stepOfHeroLevel.end()) return {};
    const Row row = CsvParser::getCsvData("hero_peak_level", step->second);
    return {row, cache.levelMaxOfStar.at(row.integer("star"))};
}

const PerkCache& getPerkLevelCache() {
    static const PerkCache cache = readPerkTiers();
    return cache;
}

PerkPoints getPerkPoints(const heroInfo& hero) {
    const int earned = earnedPerkPoints(hero);
    // Each tier with a chosen perk costs one point.
    const int spent = std::ranges::count_if(getPerkList(hero), [](const PerkTier& tier) { return tier.id != 0; });
    return {std::max(0, earned - spent), earned};
}

std::vector<PerkTier> getPerkList(const heroInfo& hero) {
    const PerkCache& cache = getPerkLevelCache();
    // A copy, so that one hero's choices do not mark the shared cache.
    std::vector<PerkTier> tiers = cache.tiers;
    for (const std::string_view item : StringUtil::splitViews(*hero.perks, ",")) {
        const auto chosen = cache.tierOfPerk.find(Cell(item).integer());
        // Tier numbers start at 1, hence the index one lower. Perks that the sheet does not know
        // are skipped.
        if (chosen != cache.tierOfPerk.end()) tiers[chosen->second - 1].id = chosen->first;
    }
    return tiers;
}

Row getSigilSet(const heroInfo& hero, bool isDisplay) {
    int level = hero.level;
    // A hero at lv_max who has not advanced yet is shown the set of one level less. With lv_max 60
    // at job level 0, level 60 already yields job level 1, so 59 is looked up.
    if (isDisplay && !isPeak(hero) && getJob(hero).integer("job_level") < getFinalLevel(hero, level, true).jobLevel)
        --level;

    Row open;
    for (const Row& set : CsvParser::getCsvList("sigil_set")) {
        // Stops at the first set above the level, so the sheet must be sorted by hero_level. Below
        // the first set the result is absent.
        if (set.integer("hero_level") > level) break;
        open = set;
    }
    return open;
}

}
