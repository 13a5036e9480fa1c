/*
 * Turns a speaker's situation into text conditions, keeps the sheet rows that meet them all, and
 * draws one by weight. The public getters build the conditions, `pick` draws, and `candidates`
 * filters through `holds` and caches the result by sheet and conditions. Cached rows stay until
 * `clearCache`, so newly loaded sheets show only after it. Apart from this, greetings are held
 * back by a common time and one for each character; `markNpcNearTime` sets them and
 * `checkNpcNearTime` reads them, while the getters do not consult them.
 */
#include "model/story/lines_manager.h"

#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"

namespace LinesManager {
namespace {

constexpr double kLineFrames = 60;
constexpr double kFramesPerCharacter = 10;
/// Seconds.
constexpr char kCommonQuiet[] = "7~12";
constexpr char kOwnQuiet[] = "20~30";

using Conditions = std::vector<std::string>;

struct Operator {
    std::string_view sign;
    bool (*accepts)(std::partial_ordering order);
};

/// In the order in which they are looked for.
constexpr Operator kOperators[] = {
    {"!=", [](std::partial_ordering order) { return order != 0; }},
    {">=", [](std::partial_ordering order) { return order >= 0; }},
    {"<=", [](std::partial_ordering order) { return order <= 0; }},
    {"=", [](std::partial_ordering order) { return order == 0; }},
    {">", [](std::partial_ordering order) { return order > 0; }},
    {"<", [](std::partial_ordering order) { return order < 0; }},
};

/// An empty bound is no bound.
constexpr std::string_view kBounds[] = {"min_level", "max_level", "min_layer", "max_layer"};

std::map<std::pair<std::string, Conditions>, std::vector<Row>> candidateCache;
double commonQuietUntil = 0;
std::map<int, double> quietUntil;

// If the value is a number the cell is compared as one, so that 10 lies above 9. A cell that holds
// no number is then unordered, which fails every sign but "!=".
std::partial_ordering compare(const Cell& cell, std::string_view value) {
    const auto number = toNumber(value);
    if (!number) return cell.text() <=> value;
    return cell.numberIf() ? cell.number() <=> *number : std::partial_ordering::unordered;
}

struct Pick {
    RandomSource random;
    bool emptyPasses = true;
    Callback<bool(const Row&)> filter;
};

// The key leaves out `emptyPasses`. That works while each sheet is asked with one setting, as here
// "lines_bard" with false and the others with true. The reference stays valid until `clearCache`,
// since a map does not move its entries when new ones come in.
const std::vector<Row>& candidates(const std::string& sheet, const Conditions& conditions, bool emptyPasses) {
    if (const auto known = candidateCache.find({sheet, conditions}); known != candidateCache.end())
        return known->second;
    std::vector<Row> rows = CsvParser::getCsvList(sheet);
    for (const std::string& condition : conditions) {
        std::erase_if(rows, [&](const Row& row) { return !holds(row, condition, emptyPasses); });
    }
    return candidateCache[{sheet, conditions}] = std::move(rows);
}

Row pick(const std::string& sheet, const Conditions& conditions, const Pick& how = {}) {
    std::vector<Row> rows;
    std::vector<double> weights;
    for (const Row& row : candidates(sheet, conditions, how.emptyPasses)) {
        // A `rare` of 0 or less takes the row out of the draw and keeps the division below valid.
        // Rows with 1 and 4 weigh 1 and 0.25, so the first has a chance of 80 %.
        if (row.number("rare") <= 0 || (how.filter && !how.filter(row))) continue;
        rows.push_back(row);
        weights.push_back(1 / row.number("rare"));
    }
    const auto position = SheetUtil::getPowerRandomIndex(weights, how.random);
    return position ? checkedAt(rows, *position - 1) : Row();
}

void addIfSet(Conditions& conditions, std::string_view test, const Cell& value) {
    if (value.isSet()) conditions.push_back(std::string(test) + value.text());
}

/// `scale` is "level" or "layer".
void addBounds(Conditions& conditions, std::string_view scale, int value) {
    conditions.push_back(fmt::format("min_{}<={}", scale, value));
    conditions.push_back(fmt::format("max_{}>={}", scale, value));
}

std::optional<std::string> npcLine(const std::string& sheet, int npcID) {
    Conditions conditions{fmt::format("npc={}", npcID)};
    addBounds(conditions, "layer", InfoDungeon::getAbyssMaxLayer());
    const Row row = pick(sheet, conditions);
    return row ? row.textIf("text") : std::nullopt;
}

Line heroLine(const std::string& sheet, int heroClass, const std::string& mapType, int level, int preID) {
    Conditions conditions;
    addIfSet(conditions, "map_type=", mapType);
    addIfSet(conditions, "hero_class=", heroClass);
    // 0 has to be sorted out here, since `addBounds` would take it for a real level.
    if (level != 0) addBounds(conditions, "level", level);
    addIfSet(conditions, "id!=", preID);
    const Row row = pick(sheet, conditions);
    if (!row) return {};
    // A text of 12 characters gets 60 + 10 * 12 = 180 frames, or 90 where `isAlphabet` holds.
    const double frames = kLineFrames + kFramesPerCharacter * StringUtil::utf8len(row.text("text"));
    return {row, Localization::isAlphabet() ? std::ceil(frames / 2) : frames};
}

}

bool holds(const Row& row, std::string_view condition, bool emptyPasses) {
    // The first sign found decides, so the longer ones are tried first: with "=" ahead of them,
    // "min_layer<=12" would be split into "min_layer<" and "12".
    for (const Operator& test : kOperators) {
        const std::size_t at = condition.find(test.sign);
        if (at == std::string_view::npos) continue;
        const std::string_view column = StringUtil::trimmedView(condition.substr(0, at));
        // An empty bound passes even without `emptyPasses`. Any other empty cell then goes on to
        // the comparison, where it equals none of the values.
        if (!row.isSet(column) && (emptyPasses || std::ranges::count(kBounds, column) > 0)) return true;
        return std::ranges::any_of(StringUtil::splitViews(condition.substr(at + test.sign.size()), ","),
                                   [&](std::string_view written) {
                                       const std::string_view value = StringUtil::trimmedView(written);
                                       return !value.empty() && test.accepts(compare(row[column], value));
                                   });
    }
    return false;
}

std::optional<std::string> getNpcNear(int npcID) {
    return npcLine("lines_npc_near", npcID);
}

std::optional<std::string> getNpcOpen(int npcID) {
    return npcLine("lines_npc_open", npcID);
}

bool checkNpcNearTime(int npcID) {
    // A character that has not spoken yet gets 0 from the map and waits only for the common quiet.
    return Time::now() >= std::max(commonQuietUntil, quietUntil[npcID]);
}

void markNpcNearTime(int npcID) {
    commonQuietUntil = Time::now() + SheetUtil::getInteger(kCommonQuiet);
    quietUntil[npcID] = Time::now() + SheetUtil::getInteger(kOwnQuiet);
}

std::string getAction(const std::string& id) {
    const Row line = CsvParser::getCsvData("lines_action", id);
    return line ? line.text("text") : "";
}

Row getTravelNpc(int travelID) {
    Conditions conditions;
    addIfSet(conditions, "travel_id=", travelID);
    addBounds(conditions, "level", InfoDungeon::getAbyssMaxLevel());
    return pick("lines_travel", conditions);
}

Row getBard(int type, int seed, const BardParams& params) {
    Conditions conditions{fmt::format("type={}", type)};
    addIfSet(conditions, "map_type=", params.map_type);
    if (params.abyss_layer != 0) addBounds(conditions, "layer", params.abyss_layer);
    // A source made anew from the seed repeats its draw on each call, as long as the candidate
    // rows are the same.
    Random random(seed);
    // Without `emptyPasses`, a row that leaves `map_type` empty is no line for all maps: it drops
    // out once a map type is asked for.
    return pick("lines_bard", conditions, {.random = random, .emptyPasses = false});
}

Row getAbyssHint(bool isEnter, int level, int seed) {
    Conditions conditions;
    if (level != 0) addBounds(conditions, "level", level);
    // `timing` may list several values, such as "1,2", and `holds` would compare the cell as a
    // whole. So the list is taken apart here, after the cached conditions.
    const auto fitsTiming = [&](const Row& row) {
        return std::ranges::count(StringUtil::split(row.text("timing"), ","), isEnter ? "1" : "2") > 0;
    };
    Random random(seed);
    return pick("abyss_hint", conditions, {.random = random, .filter = fitsTiming});
}

Line getCampfire(int heroClass, const std::string& mapType, int dungeonLevel, int preID) {
    return heroLine("lines_hero_campfire", heroClass, mapType, dungeonLevel, preID);
}

Line getAfterBattle(int heroClass, const std::string& mapType, int dungeonLevel, int preID) {
    return heroLine("lines_hero_after_battle", heroClass, mapType, dungeonLevel, preID);
}

Line getEnterCamp(int heroClass, int level, int preID) {
    return heroLine("lines_hero_enter_camp", heroClass, "", level, preID);
}

void clearCache() {
    candidateCache.clear();
}

void forget() {
    clearCache();
    commonQuietUntil = 0;
    quietUntil.clear();
}

}
