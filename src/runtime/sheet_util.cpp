/*
 * Reads sheet cells whose text packs several values: ";" parts items, ":" sets off a weight, "~"
 * joins the ends of a range and "," parts a table entry. Random reads draw first for the item of a
 * list and then, only if that item is a range, for the step inside it; an extra, missing or
 * swapped draw changes what later reads get from the same source. Items are views into the cell's
 * text, so each reader keeps that text in a local while it uses them. Groups of numbered columns
 * pass through `readGroups`, which turns them into small rows.
 */
#include "runtime/sheet_util.h"

#include "runtime/config.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SheetUtil {
namespace {

// With `isBench` set the caller's source does not advance: the value comes from a `Random` built
// for this one draw.
double draw(const RandomSource& random) {
    return CONFIG.isBench ? Random().next() : random.next();
}

bool holds(std::string_view text, char sign) {
    return text.find(sign) != std::string_view::npos;
}

// Cuts at the first ":", so "3~5:2" gives "3~5"; without one the whole item comes back.
std::string_view withoutWeight(std::string_view item) {
    return item.substr(0, item.find(':'));
}

std::vector<std::string_view> nonEmptyItems(std::string_view text) {
    auto items = StringUtil::splitViews(text, ";");
    std::erase(items, "");
    return items;
}

/// The items of a list, which look into the cell's text.
struct Choices {
    // One ":" anywhere makes the whole list weighted, and `weights` then runs parallel to `items`;
    // otherwise it stays empty.
    explicit Choices(std::string_view text, const std::vector<Cell>& except = {}) : weighted(holds(text, ':')) {
        for (const std::string_view item : nonEmptyItems(text)) {
            const std::string_view value = withoutWeight(item);
            if (!except.empty() && std::ranges::count(except, Cell(value)) > 0) continue;
            items.push_back(value);
            // `min` keeps `substr` from throwing on an item without ":": for "a" it starts at 1,
            // the end, not at 2. A weight that is no number counts as 0.
            if (weighted) weights.push_back(toNumber(item.substr(std::min(value.size() + 1, item.size()))).value_or(0));
        }
    }

    /// One draw, even when there is nothing to choose from.
    std::optional<std::string_view> pick(const RandomSource& random) const {
        if (weighted) {
            const auto position = getPowerRandomIndex(weights, random);
            return position ? std::optional(checkedAt(items, *position - 1)) : std::nullopt;
        }
        // Drawn before the check for an empty list, so that the source moves on either way. A
        // share of 0.7 over three items gives floor(2.1) = 2, the third.
        const double share = draw(random);
        if (items.empty()) return std::nullopt;
        return checkedAt(items, toInteger(std::floor(share * static_cast<double>(items.size()))));
    }

    bool weighted;
    std::vector<std::string_view> items;
    std::vector<double> weights;
};

std::optional<Bounds> rangeOf(std::string_view text) {
    const auto ends = StringUtil::splitViews(withoutWeight(text), "~");
    if (ends.size() < 2) return std::nullopt;
    const auto low = toNumber(ends[0]);
    const auto high = toNumber(ends[1]);
    return low && high ? std::optional(Bounds{*low, *high}) : std::nullopt;
}

/// A number as it is, or a step of a range. Only a range asks for its share.
template <class Share>
std::optional<double> readItem(std::string_view item, Share share) {
    if (const auto number = toNumber(item)) return number;
    const auto range = rangeOf(item);
    if (!range) return std::nullopt;
    // The 1 makes the upper end reachable: for "3~5" a share of 0.5 gives 3 + floor(1.5) = 4, and
    // 0.9 gives 3 + floor(2.7) = 5.
    return range->min + std::floor(share() * (range->max - range->min + 1));
}

double totalOf(const std::vector<double>& weights) {
    return std::accumulate(weights.begin(), weights.end(), 0.0);
}

/// Counted from 0.
std::optional<std::size_t> walkWeights(const std::vector<double>& weights, double share) {
    // Weights 1 and 3 with a share of 0.5 give a rest of 2: it is not below 1, so 1 is taken off,
    // and the remaining 1 is below 3, which chooses index 1. Weights that are all 0 choose none.
    double rest = share * totalOf(weights);
    for (std::size_t index = 0; index < weights.size(); ++index) {
        if (rest < weights[index]) return index;
        rest -= weights[index];
    }
    return std::nullopt;
}

/// An item, and the part of [0, 1) that chooses it.
struct Span {
    std::string_view item;
    double from;
    double to;
};

// Needs at least one item, which `getLinearNumber` checks. For "a;b" and 0.6 the index is
// floor(1.2) = 1 and the span 0.5 to 1; for "a:1;b:3" and 0.5 the second item spans 0.25 to 1.
Span spanAt(const Choices& choices, double ratio) {
    const auto count = static_cast<double>(choices.items.size());
    if (!choices.weighted) {
        const double index = std::floor(ratio * count);
        return {checkedAt(choices.items, toInteger(index)), index / count, (index + 1) / count};
    }
    const auto& weights = choices.weights;
    const std::size_t index = walkWeights(weights, ratio).value_or(weights.size() - 1);
    const double before = std::accumulate(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(index), 0.0);
    const double total = totalOf(weights);
    return {choices.items[index], before / total, (before + weights[index]) / total};
}

std::optional<Bounds> boundsOf(std::string_view item) {
    if (const auto number = toNumber(item)) return Bounds{*number, *number};
    return rangeOf(item);
}

// A number cell costs no draw. A lone text that is neither number nor range reads as 0, whereas
// such an item chosen from a list gives an absent result.
std::optional<double> drawNumber(const Cell& value, const RandomSource& random, std::optional<double> upValue) {
    if (const auto number = value.numberIf()) return number;
    const std::string text = value.text();
    const auto share = [&] { return draw(random); };
    if (!holds(text, ';')) return readItem(text, share).value_or(0);

    Choices choices(text);
    // An unweighted list has no weights to raise, and an item that is no plain number keeps its
    // own. With "0:3;5:1" and 100 the weights become 3 and 2, so the chance of 5 goes from 1/4 to
    // 2/5.
    for (std::size_t index = 0; upValue && index < choices.weights.size(); ++index) {
        if (toNumber(choices.items[index]) > 0) choices.weights[index] *= 1 + *upValue / 100;
    }
    const auto item = choices.pick(random);
    return item ? readItem(*item, share) : std::nullopt;
}

enum class Groups { AnyCell, AllCells };

// Groups behind a gap are not read. If only the second cell of group 2 is empty, `AnyCell` still
// gives that group a row, without that column, while `AllCells` ends with group 1.
std::vector<Row> readGroups(const Row& row, Names prefixes, Names keys, Groups needed) {
    const Names names = keys.size() > 0 ? keys : prefixes;
    if (names.size() != prefixes.size()) fail("{} keys for {} column prefixes", names.size(), prefixes.size());
    std::vector<Row> groups;
    for (int number = 1;; ++number) {
        NamedCells cells;
        for (std::size_t index = 0; index < prefixes.size(); ++index) {
            Cell cell = row[{std::data(prefixes)[index], number}];
            if (cell.has()) cells.emplace_back(std::data(names)[index], std::move(cell));
        }
        if (cells.empty() || (needed == Groups::AllCells && cells.size() < prefixes.size())) return groups;
        groups.push_back(Row::of(cells));
    }
}

}

std::optional<double> getNumber(const Cell& value, const RandomSource& random) {
    return drawNumber(value, random, std::nullopt);
}

int getInteger(const Cell& value, const RandomSource& random) {
    return toInteger(getNumber(value, random).value_or(0));
}

std::optional<double> getNumberUp(const Cell& value, const RandomSource& random, double upValue) {
    return drawNumber(value, random, upValue);
}

std::optional<double> getLinearNumber(const Cell& value, double ratio) {
    if (const auto number = value.numberIf()) return number;
    const std::string text = value.text();
    if (!holds(text, ';')) return readItem(text, [ratio] { return ratio; }).value_or(0);

    const Choices choices(text);
    if (choices.items.empty()) return std::nullopt;
    const Span span = spanAt(choices, ratio);
    // The place of `ratio` within the item's span serves as the share. For "1~4;10" and 0.25 the
    // first item spans 0 to 0.5, the share is 0.5 and the result 1 + floor(0.5 * 4) = 3.
    return readItem(span.item, [&] { return (ratio - span.from) / (span.to - span.from); });
}

std::optional<std::string> getString(const Cell& value, const RandomSource& random, const std::vector<Cell>& except) {
    Cell result = value;
    if (value.isText()) {
        const std::string text = value.text();
        // The `Choices` ends with this statement, but the chosen view looks into `text` and stays
        // valid.
        const auto item = holds(text, ';') ? Choices(text, except).pick(random) : withoutWeight(text);
        if (!item) return std::nullopt;
        result = StringUtil::trim(*item);
    }
    // Needed for a number cell or a lone text, which no `Choices` has filtered.
    return std::ranges::count(except, result) > 0 ? "" : result.text();
}

// An absent cell counts as 0 to 0, while a lone text that is no range gives an absent result. A
// list skips items without bounds: "1;x;3~5" gives 1 and 5.
std::optional<Bounds> getMinMax(const Cell& value) {
    if (!value.has()) return Bounds{};
    if (const auto number = value.numberIf()) return Bounds{*number, *number};
    const std::string text = value.text();
    if (!holds(text, ';')) return rangeOf(text);

    std::optional<Bounds> all;
    for (const std::string_view item : Choices(text).items) {
        const auto one = boundsOf(item);
        if (one) all = all ? Bounds{std::min(all->min, one->min), std::max(all->max, one->max)} : one;
    }
    return all;
}

// A list skips ranges and drops weights: "1:2;3~5:1;7:1" gives (1, 7). Without plain numbers it
// gives an empty vector, not (0).
std::vector<double> getNumberArr(const Cell& value) {
    if (const auto number = value.numberIf()) return {*number};
    const std::string text = value.text();
    if (!holds(text, ';')) {
        const auto range = rangeOf(text);
        return range ? std::vector{range->min, range->max} : std::vector{0.0};
    }
    std::vector<double> numbers;
    for (const std::string_view item : Choices(text).items) {
        if (const auto number = toNumber(item)) numbers.push_back(*number);
    }
    return numbers;
}

// Weights stay in the items, as nothing is cut at ":" here.
std::vector<Cell> getArray(const Cell& value) {
    if (value.isNumber()) return {value};
    const std::string text = value.text();
    std::vector<Cell> items;
    for (const std::string_view item : nonEmptyItems(text)) items.push_back(Cell::parse(item));
    return items;
}

// Items that are no numbers are skipped, so positions may differ from those in `getArray`.
std::vector<int> getIntegers(const Cell& value) {
    std::vector<int> integers;
    for (const Cell& item : getArray(value)) {
        if (item.isNumber()) integers.push_back(item.integer());
    }
    return integers;
}

std::map<std::string, std::vector<Cell>> getTableArray(const Cell& value) {
    const std::string text = value.text();
    std::map<std::string, std::vector<Cell>> table;
    for (const std::string_view entry : nonEmptyItems(text)) {
        const auto parts = StringUtil::split(entry, ",");
        auto& list = table[parts.front()];
        // A key that comes again replaces its earlier list: "a,1;a,2" gives a: (2). A key alone
        // gets an empty list.
        list.clear();
        std::transform(parts.begin() + 1, parts.end(), std::back_inserter(list), Cell::parse);
    }
    return table;
}

std::map<std::string, Cell> getTableValue(const Cell& value) {
    const std::string text = value.text();
    std::map<std::string, Cell> table;
    for (const std::string_view entry : nonEmptyItems(text)) {
        const auto parts = StringUtil::split(entry, ",");
        // An entry without a value adds no key, and parts after the second are ignored.
        if (parts.size() > 1) table[parts[0]] = Cell::parse(parts[1]);
    }
    return table;
}

// `walkWeights` counts from 0, hence the 1 added here, which callers take off again before they
// index a vector.
std::optional<int> getPowerRandomIndex(const std::vector<double>& weights, const RandomSource& random) {
    const auto index = walkWeights(weights, draw(random));
    return index ? std::optional(static_cast<int>(*index) + 1) : std::nullopt;
}

std::optional<int> getPowerRandomIndex(const std::vector<Row>& rows, const RandomSource& random,
                                       std::string_view keyName) {
    std::vector<double> weights;
    weights.reserve(rows.size());
    for (const Row& row : rows) weights.push_back(row.number(keyName));
    return getPowerRandomIndex(weights, random);
}

Row getPowerRandomRow(const std::vector<Row>& rows, const RandomSource& random, std::string_view keyName) {
    const auto position = getPowerRandomIndex(rows, random, keyName);
    return position ? checkedAt(rows, *position - 1) : Row();
}

std::vector<Cell> getColumnValueList(const Row& row, std::string_view prefix) {
    std::vector<Cell> values;
    for (int number = 1; row.has({prefix, number}); ++number) values.push_back(row[{prefix, number}]);
    return values;
}

std::vector<Row> getColumnList(const Row& row, Names prefixes, Names keys) {
    return readGroups(row, prefixes, keys, Groups::AnyCell);
}

std::vector<Row> getColumnListFull(const Row& row, Names prefixes, Names keys) {
    return readGroups(row, prefixes, keys, Groups::AllCells);
}

}
