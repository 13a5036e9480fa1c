/*
 * Computes combat scores for a hero, the team and the best hero, and turns attribute seeds and
 * qualities into ratios, grades and colours. The totals all go through getScore, which between
 * buffScoreStart and buffScoreOver remembers what it has worked out. The ratio and the rank of an
 * attribute start from the same seed fraction, so they rise from one stored number.
 */
#include "model/hero/info_hero.h"

#include "model/attr/combat_attr.h"
#include "model/pet/info_pet.h"
#include "model/user/info_function.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>

namespace InfoHero {
namespace {

constexpr int kGrowthGradeFeature = 10200;
constexpr double kSeedRange = 65536;

/// The scores worked out since `buffScoreStart`; absent outside the window.
std::optional<std::map<HeroId, std::int64_t>> scoreWindow;

std::int64_t computeScore(const heroInfo& hero, const AttrSet* customPetAttr, bool noDust) {
    return CombatAttr::getUnitScore(CombatAttr::getHeroAttr(hero, {.petShare = customPetAttr, .noDust = noDust}).attrs);
}

/// In [0, 1).
double growthFraction(const heroInfo& hero, std::string_view attr) {
    // A seed of 32768 gives 0.5.
    return proto::getField(hero, fmt::format("{}_seed", attr)).number() / kSeedRange;
}

std::string ratioColumn(std::string_view attr) {
    return fmt::format("{}_ratio", attr);
}

}

std::int64_t getScore(const heroInfo& hero, const AttrSet* customPetAttr, bool noDust) {
    if (!scoreWindow) return computeScore(hero, customPetAttr, noDust);
    // Scores are remembered by hero id alone. Within a window the first call's customPetAttr and
    // noDust therefore hold for later calls too, so keep to one set of options per window.
    if (const auto known = scoreWindow->find(hero.id); known != scoreWindow->end()) return known->second;
    const std::int64_t score = computeScore(hero, customPetAttr, noDust);
    scoreWindow->emplace(hero.id, score);
    return score;
}

void buffScoreStart() {
    // Starting again while a window is open drops its scores; windows do not nest.
    scoreWindow.emplace();
}

void buffScoreOver() {
    // Has to follow every start. Until then getScore repeats the remembered scores, even if a hero
    // has changed since.
    scoreWindow.reset();
}

std::int64_t getScoreAll() {
    std::int64_t sum = 0;
    for (int pos = 1; pos <= getTeamMax(); ++pos) {
        // Positions count from 1, and empty ones add nothing.
        if (const HeroRef hero = getHeroByPos(pos)) sum += getScore(*hero);
    }
    return sum;
}

std::int64_t getTeamScore() {
    if (!isLoaded()) return 0;
    const double petRatio = CsvParser::getConfig("pet_ability_ratio").number();
    // Only the pets' share is rounded down; the heroes' sum is whole already.
    return getScoreAll() + static_cast<std::int64_t>(std::floor(InfoPet::getScoreAll() * petRatio));
}

std::int64_t getMaxScore() {
    std::int64_t highest = 0;
    for (const HeroRef& hero : getAll()) highest = std::max(highest, getScore(*hero));
    return highest;
}

double getAttrRatio(const heroInfo& hero, std::string_view attr) {
    return SheetUtil::getLinearNumber(getJob(hero)[ratioColumn(attr)], growthFraction(hero, attr)).value_or(0);
}

double getGrowthValue(const heroInfo& hero, std::string_view attr) {
    const double factor = CsvParser::getCsvData("hero_quality", hero.quality).number(ratioColumn(attr));
    // Cuts to two decimals without rounding up: a ratio of 85.5 and a factor of 1.25 give 106.875,
    // then 106, then 1.06.
    return std::floor(getAttrRatio(hero, attr) / 100 * factor * 100) / 100;
}

Rank getAttrRank(const heroInfo& hero, std::string_view attr) {
    const double fraction = growthFraction(hero, attr);
    Row grade;
    for (const Row& row : CsvParser::getCsvList("hero_quality")) {
        // Set before the test, so that a fraction above every growth_value still gets the last
        // grade. With rows at 0.3, 0.6 and 1, a fraction of 0.5 takes the second. The rows must
        // rise in growth_value.
        grade = row;
        if (row.number("growth_value") >= fraction) break;
    }
    // While the feature is closed the name stays empty, but the colour is given all the same.
    return {InfoFunction::checkFuncOpen(kGrowthGradeFeature) ? grade.text("name") : "", getQualityColor(grade.id())};
}

engine::Color getQualityColor(int quality) {
    const Row row = CsvParser::findCsvData("hero_quality", quality);
    // A quality without a row or a colour column is drawn white.
    if (!row || !row.has("color")) return engine::kWhite;
    const auto channels = StringUtil::split(row.text("color"), ",");
    // A part that is not a number counts as 0.
    const auto channel = [&](int index) { return toNumber(checkedAt(channels, index)).value_or(0); };
    return {channel(0), channel(1), channel(2)};
}

std::string getQualityColorStr(int quality) {
    return CsvParser::getCsvData("hero_quality", quality).text("color");
}

std::string getQualityName(int quality) {
    return CsvParser::getCsvData("hero_quality", quality).text("name");
}

engine::Color getHpColor(double percent) {
    // Beyond this range the formulas below would leave 0 to 255.
    percent = std::clamp(percent, 0.0, 1.0);
    // From green through yellow at one half to red: 0.75 gives red 127.5 with full green, and 0.25
    // gives full red with green 127.5.
    if (percent > 0.5) return {255 * (1 - (percent - 0.5) / 0.5), 255, 0};
    return {255, 255 * (percent / 0.5), 0};
}

}
