/*
 * Turns drop tables into item stacks, and single libraries into one row of an event sheet. `drop`
 * seeds one generator and hands it through `forEachLibrary` to `dropLib`, which picks an item,
 * rolls its number and applies the limits. Both paths choose through `getBaseID`, which filters a
 * sheet by text conditions and draws by weight. Since all steps of a drop share the generator,
 * adding, skipping or reordering a draw changes everything after it.
 */
#include "rules/loot.h"

#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Loot {
namespace {

struct Operator {
    std::string_view sign;
    bool holdsIfLess;
    bool holdsIfEqual;
    bool holdsIfGreater;
};

/// The signs of two characters come first, since they contain the others.
constexpr std::array<Operator, 6> kOperators{{
    {"!=", true, false, true},
    {">=", false, true, true},
    {"<=", true, true, false},
    {"=", false, true, false},
    {">", false, false, true},
    {"<", true, false, false},
}};

/// The library columns that tie it to a server parameter.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kGates{{
    {"is_peak_drop", "peak"},
    {"is_sigil_drop", "sigil"},
    {"is_artifact_drop", "artifact"},
}};

// A number and a text are never ordered against each other: they satisfy "!=" and fail every other
// sign.
bool holds(const Operator& op, const Cell& cell, const Cell& value) {
    if (cell.isNumber() != value.isNumber()) return op.sign == "!=";
    if (cell == value) return op.holdsIfEqual;
    return cell < value ? op.holdsIfLess : op.holdsIfGreater;
}

struct Rarity {
    int id = 0;
    double rare = 0;
};

/// Only numbers are kept, so that the cache outlasts a change of language.
const std::vector<Rarity>& candidatesOf(std::string_view sheet, const Conditions& conditions) {
    // Filled on first use and never cleared, so later changes to a sheet don't show here. Callers
    // hold references into the map, which stay valid as entries are added.
    static std::map<std::string, std::vector<Rarity>> cache;
    const std::string key = fmt::format("{}\n{}", sheet, fmt::join(conditions, "\n"));
    if (const auto known = cache.find(key); known != cache.end()) return known->second;

    std::vector<Rarity> candidates;
    for (const Row& row : CsvParser::getCsvList(sheet)) {
        // Rows without a positive `rare` can't drop, which also keeps `weightOf` from dividing by
        // zero.
        if (row.number("rare") > 0 && meetsAll(row, conditions)) candidates.push_back({row.id(), row.number("rare")});
    }
    return cache[key] = std::move(candidates);
}

// A raise is a percentage applied before the exponent: 50 multiplies the base weight by 1.5.
// Rarity then flattens the differences. At rarity 0 the exponent is 1, so `rare` 4 and 100 weigh
// 0.25 and 0.01; at a rarity equal to `kRarityBase` it is 0.5 and they weigh 0.5 and 0.1,
// narrowing the ratio from 25 to 5.
double weightOf(const Rarity& candidate, double rarity, const Raises& raises) {
    double weight = 1 / candidate.rare;
    if (const auto raise = raises.find(candidate.id); raise != raises.end()) weight *= 1 + raise->second / 100;
    return std::pow(weight, kRarityBase / (kRarityBase + rarity));
}

struct Picker {
    int type;
    std::string_view sheet;
    std::optional<int> maxQuality;
    Raises raises;
};

// A library of another type gives an empty row before any draw, leaving the generator untouched.
Row pickEvent(int libID, int level, double rarity, Random& random, const Picker& picker) {
    const Row library = CsvParser::getCsvData("drop_lib", libID);
    if (library.integer("type") != picker.type) return {};
    Conditions conditions = conditionsOf(library, "base_", {{"level", level}});
    if (picker.maxQuality) conditions.push_back(fmt::format("quality<={}", *picker.maxQuality));
    return getBaseID(picker.sheet, rarity + library.number("add_mf"), conditions, random, picker.raises);
}

}

std::string_view sheetOfGoods(int type) {
    switch (type) {
    case DropType::ITEM: return "item";
    case DropType::EQUIP: return "equip";
    case DropType::CARD: return "card";
    case DropType::SIGIL: return "sigil";
    case DropType::ARTIFACT: return "artifact";
    default: return {};
    }
}

// The right side may list values split by commas, and one match is enough: "quality=2,3" accepts
// either. A condition without a known sign fails, so it shuts out every row.
bool meets(const Row& row, std::string_view condition) {
    const auto op = std::ranges::find_if(
        kOperators, [&](const Operator& known) { return condition.find(known.sign) != condition.npos; });
    if (op == kOperators.end()) return false;

    const std::size_t at = condition.find(op->sign);
    const Cell cell = row[StringUtil::trimmedView(condition.substr(0, at))];
    // A row lacking the column fails even "!=".
    if (!cell.has()) return false;
    return std::ranges::any_of(StringUtil::splitViews(condition.substr(at + op->sign.size()), ","), [&](auto piece) {
        const std::string_view value = StringUtil::trimmedView(piece);
        return !value.empty() && holds(*op, cell, Cell::parse(value));
    });
}

bool meetsAll(const Row& row, const Conditions& conditions) {
    return std::ranges::all_of(conditions, [&](const std::string& condition) { return meets(row, condition); });
}

Conditions conditionsOf(const Row& library, std::string_view prefix, const std::map<std::string, int>& values) {
    const StringUtil::Tags tags(values.begin(), values.end());
    const auto valueOrName = [](const std::string& value, bool, const std::string&) { return std::optional(value); };
    Conditions conditions;
    for (const Cell& cell : SheetUtil::getColumnValueList(library, prefix))
        conditions.push_back(StringUtil::replaceTag(cell.text(), valueOrName, tags));
    return conditions;
}

Row getBaseID(std::string_view sheet, double rarity, const Conditions& conditions, Random& random,
              const Raises& raises) {
    const auto& candidates = candidatesOf(sheet, conditions);
    if (candidates.empty()) return {};
    std::vector<double> weights;
    for (const Rarity& candidate : candidates) weights.push_back(weightOf(candidate, rarity, raises));
    const auto chosen = SheetUtil::getPowerRandomIndex(weights, random);
    // The chosen index counts from 1. Weights were pushed in candidate order, so it maps straight
    // back to a candidate.
    return chosen ? CsvParser::getCsvData(sheet, candidates[*chosen - 1].id) : Row();
}

// Uses the same weights as the draw, but without raises; a candidate's share is its `power`
// divided by `total`.
Candidates getBaseIDList(std::string_view sheet, double rarity, const Conditions& conditions) {
    Candidates result;
    for (const Rarity& candidate : candidatesOf(sheet, conditions)) {
        result.list.push_back({candidate.id, weightOf(candidate, rarity, {})});
        result.total += result.list.back().power;
    }
    return result;
}

// The entry "12,3" names library 12, with its second piece giving the number of runs. That piece
// goes through `getInteger` with the random source, so reading an entry may itself draw.
LibraryRuns rollEntry(std::string_view entry, const RandomSource& random) {
    const auto parts = StringUtil::splitViews(entry, ",");
    const Cell count = parts.size() > 1 ? Cell::parse(parts[1]) : Cell();
    return {Cell::parse(parts[0]).integer(), SheetUtil::getInteger(count, random)};
}

void forEachLibrary(int dropID, Random& random, const Callback<void(int libID)>& run) {
    for (const Cell& cell : SheetUtil::getColumnValueList(CsvParser::getCsvData("drop", dropID), "lib_id")) {
        const std::string entry = SheetUtil::getString(cell, random).value_or("");
        if (entry.empty()) continue;
        const LibraryRuns runs = rollEntry(entry, random);
        // The runs of one entry finish before the next entry is read, so a callback drawing from
        // the same generator affects the later entries.
        for (int done = 0; done < runs.count; ++done) run(runs.libID);
    }
}

// A gate counts only where its column is 1; a library with several such columns needs all their
// parameters open.
bool isOpen(const Row& library, const Finder& finder) {
    return std::ranges::all_of(
        kGates, [&](const auto& gate) { return library.integer(gate.first) != 1 || finder.isOpen(gate.second); });
}

std::vector<itemStack> drop(int dropID, int level, double rarity, double seed, const Finder& finder) {
    Random random(seed);
    std::vector<itemStack> loot;
    forEachLibrary(dropID, random, [&](int libID) { dropLib(libID, level, rarity, random, loot, finder); });
    return loot;
}

void dropLib(int libID, int level, double rarity, Random& random, std::vector<itemStack>& loot, const Finder& finder) {
    const Row library = CsvParser::getCsvData("drop_lib", libID);
    if (!isOpen(library, finder) || library.integer("type") != DropType::ITEM) return;
    const Row item = getBaseID("item", rarity + library.number("add_mf"),
                               conditionsOf(library, "base_", {{"level", level}}), random);
    if (!item) return;

    // An item that is capped or at its limit has made all its draws by then, as on the server.
    const int count = SheetUtil::getInteger(library["num"], random);
    // The draw is made only for an item with a limit chance: at 0.25, a draw above 0.25 drops
    // nothing.
    if (const auto chance = finder.limit(item.id()); chance && *chance < random.next()) return;
    // Tested after the limit draw, since leaving earlier would skip that draw and shift the
    // following libraries.
    if (count <= 0) return;
    if (const itemStack stack = generateItem(item, count, finder); stack.num > 0) loot.push_back(stack);
}

// Precious items are cut to the room left: with `max` 10, 8 held and 5 rolled, 2 remain. The
// number can be 0 or negative when the cap is reached, so callers must check it, as `dropLib`
// does.
itemStack generateItem(const Row& item, std::int64_t count, const Finder& finder) {
    if (item.integer("is_precious") == 1) {
        const std::int64_t cap = item.isSet("max") ? item.integer64("max") : GameConfig::max_num;
        count = std::min(count, cap - finder.held(item.id()));
    }
    return {item.id(), count, item.integer("quality")};
}

// The quality cap, when given, joins the library's own conditions, so it narrows the candidates
// before the weights are drawn. Raises are keyed by the row id of "gather".
Row dropLibGather(int libID, int level, double rarity, Random& random, std::optional<int> maxQuality,
                  const Raises& raises) {
    return pickEvent(libID, level, rarity, random, {DropType::GATHER, "gather", maxQuality, raises});
}

Row dropLibShrine(int libID, int level, double rarity, Random& random, std::optional<int> maxQuality) {
    return pickEvent(libID, level, rarity, random, {DropType::SHRINE, "shrine", maxQuality});
}

// Neither a quality cap nor raises apply here; only the library's conditions and the rarity shape
// the choice.
Row dropLibChance(int libID, int level, double rarity, Random& random) {
    return pickEvent(libID, level, rarity, random, {DropType::CHANCE, "chance"});
}

Row dropLibEventset(int libID, int level, double rarity, Random& random) {
    return pickEvent(libID, level, rarity, random, {DropType::EVENTSET, "eventset"});
}

// An empty row means a library of another type or no candidate, so callers must test the result.
Row dropLibMonster(int libID, int level, double rarity, Random& random) {
    return pickEvent(libID, level, rarity, random, {DropType::MONSTER, "monster"});
}

}
