/*
 * Holds the arithmetic that the attribute assemblies share, working on an `AttrSet` under the
 * rules from `attrRules()`. Cells of a row become numbers in one of two ways: a stored seed picks
 * a fixed point of the range, or a `Random` makes a draw. Those numbers then fill or raise the
 * set, and the derive and clamp steps turn raw values into usable ones.
 */
#include "model/attr/attr_steps.h"

#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <cmath>

namespace CombatAttr {
namespace {

constexpr double kSeedRange = 65536;

}

// The level addition comes first, so the percent scales it too: 100, plus a source of 20 x level
// number 3 x ratio 0.5, is 130, and a percent of 10 makes it 143.
double derivedValue(const AttrRule& rule, const AttrSet& set, const Row& levelRow) {
    double value = set[rule.id];
    if (levelRow && rule.levelSource && set[*rule.levelSource] != 0) {
        value = value + set[*rule.levelSource] * levelRow.number(rule.levelSource->name()) * rule.levelRatio;
    }
    if (rule.percent && set[*rule.percent] != 0) value = value * (1 + set[*rule.percent] / 100);
    return value;
}

void derive(AttrSet& set, const Row& levelRow) {
    // Results go back into the set at once, so a rule whose source or percent attribute is itself
    // derived reads the new value if that attribute's row comes earlier in the sheet.
    for (const AttrRule& rule : attrRules()) {
        if (rule.levelSource || rule.percent) set.set(rule.id, derivedValue(rule, set, levelRow));
    }
}

// The floor comes after the bounds, so a fractional bound is cut as well: 80 with a maximum of
// 75.5 gives 75.
double clampedValue(const AttrRule& rule, double value) {
    return std::floor(std::min(std::max(value, rule.min), rule.max));
}

void floorValues(AttrSet& set) {
    for (const auto& [attr, value] : set.entries()) {
        if (!isPercentAttr(attr)) set.set(attr, std::floor(value));
    }
}

std::vector<AttrCell> attrCells(const Row& row, std::string_view attrPrefix, std::string_view valuePrefix, Until end) {
    std::vector<AttrCell> entries;
    for (int n = 1;; ++n) {
        const Cell attr = row[{attrPrefix, n}];
        Cell value = row[{valuePrefix, n}];
        // With an attribute, only `EitherEmpty` can stop here, when the value is blank. Without
        // one, only `BothEmpty` can go on, when the value is set; that column pair is then
        // skipped, not stored.
        const bool isPast =
            attr.has() ? end == Until::EitherEmpty && !value.has() : end != Until::BothEmpty || !value.has();
        if (isPast) return entries;
        if (attr.has()) entries.push_back({attr.text(), std::move(value)});
    }
}

AttrSet attrColumns(const Row& row, std::string_view attrPrefix, std::string_view valuePrefix, Until end) {
    AttrSet sums;
    for (const auto& [attr, value] : attrCells(row, attrPrefix, valuePrefix, end)) sums.add(attr, value.number());
    return sums;
}

// A seed of 32768 gives 0.5, the middle of the cell's range.
double valueAtSeed(const Cell& cell, double seed) {
    return SheetUtil::getLinearNumber(cell, seed / kSeedRange).value_or(0);
}

double drawValue(const Cell& cell, Random& random) {
    return SheetUtil::getNumber(cell, random).value_or(0);
}

double valueAtStar(const Cell& list, int star) {
    const auto values = StringUtil::split(list.text(), ",");
    // For "10,20,30", star 5 is cut to position 3 and gives 30. Star 0 or an empty text gives 0.
    const int position = std::min<int>(values.size(), star);
    return position >= 1 ? toNumber(values[position - 1]).value_or(0) : 0;
}

AttrSet grownBody(const Row& unit, const Row& numbers, const std::array<std::int64_t, 3>& seeds) {
    AttrSet set = defaultData(unit, true);
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        const double growth = valueAtSeed(unit[fmt::format("{}_ratio", attrs[i])], seeds[i]);
        // The seeds pair with `attrs` by position. Growth is a percentage and replaces the
        // default: 50 of a number of 200 sets 100.
        set.set(attrs[i], growth / 100 * numbers.number(attrs[i]));
    }
    return set;
}

void drawMainAttrs(AttrSet& set, const Row& row, Random& random) {
    for (const std::string_view attr : attrs) {
        // Ratio and addition draw from one generator, attribute by attribute, so reordering these
        // lines can change the results of a seed. A ratio that yields no number leaves only the
        // addition.
        set.set(attr, set[attr] * drawValue(row[fmt::format("{}_ratio", attr)], random));
        set.add(attr, drawValue(row[fmt::format("{}_add", attr)], random));
    }
}

void applyBuff(const std::vector<BuffAttr>& entries, AttrSet& target, const AttrSet& base, std::optional<TYPE> kind,
               double seed) {
    Random random(seed);
    for (const BuffAttr& entry : entries) {
        // A buff never brings in an attribute that the target lacks. Skipped entries draw nothing,
        // so the entries after them take the next numbers of the sequence.
        if (!target.has(entry.attr) || (kind && getAttrType(entry.attr) != kind)) continue;
        // Percentages are taken of `base`, not of the growing target, so entries do not compound:
        // 10 on a base of 200 adds 20 however much was added before.
        if (entry.mul.isSet()) target.add(entry.attr, base[entry.attr] * drawValue(entry.mul, random) / 100);
        if (entry.add.isSet()) target.add(entry.attr, drawValue(entry.add, random));
        if (entry.attr_index && entry.attr_multi.isSet()) {
            target.add(entry.attr, base[*entry.attr_index] * drawValue(entry.attr_multi, random) / 100);
        }
    }
}

}
