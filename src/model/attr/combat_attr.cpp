/*
 * Keeps the "attr" sheet as an ordered list of rules and builds, finishes, describes and scores
 * attribute sets by it. A set starts in `defaultData` or `calculateAttr`, takes its buffs through
 * `attrAddup` and is closed by `finalize`, which derives, bounds and floors it. The scores are
 * weighted sums over the same rules. The fixed level, the texts and the columns found for each
 * sheet are shared state that `clearOnScene` drops.
 */
#include "model/attr/combat_attr.h"

#include "model/attr/attr_steps.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>

namespace CombatAttr {
namespace {

struct AttrTable {
    std::vector<AttrRule> rules;
    /// By `AttrId::index`: the place in `rules`, from 1.
    std::vector<int> places;
    // Used for membership only: it holds each attribute that some rule names as its percent, and
    // the stored 1 has no meaning of its own.
    AttrSet percentAttrs;
};

struct AttrTexts {
    std::string name;
    std::string desc;
};

// While empty, `getAttrLevel` follows the abyss progress instead.
std::optional<int> fixedLevel;
// Kept apart from the rules because the texts depend on the language and `clearCache` must be able
// to drop them alone.
std::map<AttrId, AttrTexts> texts;
TextMap<std::vector<AttrId>> baseFileAttrs;

std::optional<AttrId> attrNamedBy(const Row& row, std::string_view column) {
    if (!row.isSet(column)) return std::nullopt;
    return AttrId(row.text(column));
}

AttrRule readRule(const Row& row) {
    return {
        .id = row.key(),
        .type = static_cast<TYPE>(row.integer("type")),
        .start = row.number("default"),
        .min = row.number("min"),
        .max = row.number("max"),
        .percent = attrNamedBy(row, "percent"),
        .levelSource = attrNamedBy(row, "attr_add"),
        .levelRatio = row.number("attr_add_ratio"),
        .baseWeight = row.number("ability_value1"),
        .multiplierWeight = row.number("ability_value2"),
    };
}

AttrTable readTable() {
    AttrTable table;
    for (const Row& row : CsvParser::getCsvRaw("attr")) {
        // The reference is good only until the next `emplace_back`, which may move the rules.
        const AttrRule& rule = table.rules.emplace_back(readRule(row));
        // Ids need not come in rising order, so the list may only grow. Index 7 needs eight
        // places, and gaps stay 0, which `getAttrIndex` reads as "no row".
        table.places.resize(std::max(table.places.size(), rule.id.index() + 1));
        // The size after appending is the place counted from 1: the third row gets 3.
        table.places[rule.id.index()] = static_cast<int>(table.rules.size());
        if (rule.percent) table.percentAttrs.set(*rule.percent, 1);
    }
    return table;
}

const AttrTable& attrTable() {
    return CsvParser::kept([] { return readTable(); });
}

const AttrTexts* findTexts(AttrId attr) {
    // Filled on first use, and again after a clearing. The pointer returned leads into this map,
    // so it must not be kept across `clearCache`.
    if (texts.empty()) {
        for (const Row& row : CsvParser::getCsvRaw("attr")) {
            texts.emplace(AttrId(row.key()), AttrTexts{row.text("name"), row.text("attr_desc")});
        }
    }
    const auto found = texts.find(attr);
    return found != texts.end() ? &found->second : nullptr;
}

std::string unknownAttribute() {
    return getSrcText("未知属性");
}

/// The sum of value x weight, in the sheet's order.
double weightedSum(const AttrSet& set, double AttrRule::* weight,
                   const Callback<double(AttrId, double)>& valueModify = {}) {
    double sum = 0;
    for (const AttrRule& rule : attrRules()) {
        // Attributes without weight or missing from the set never reach `valueModify`.
        if (rule.*weight == 0 || !set.has(rule.id)) continue;
        const double term = set[rule.id] * rule.*weight;
        // The callback gets the weighted term, not the raw value: 50 with a weight of 2 arrives as
        // 100, and what it returns is summed as it is.
        sum += valueModify ? valueModify(rule.id, term) : term;
    }
    return sum;
}

}

const std::vector<AttrRule>& attrRules() {
    return attrTable().rules;
}

const AttrRule* findRule(AttrId attr) {
    const auto place = getAttrIndex(attr);
    // Places count from 1 and the vector from 0.
    return place ? &attrRules()[*place - 1] : nullptr;
}

void init() {
    attrTable();
}

void clearCache() {
    texts.clear();
}

void clearOnScene() {
    clearCache();
    fixedLevel.reset();
    baseFileAttrs.clear();
    clearSuitSkills();
}

AttrSet defaultData(const Row& unit, bool zeroOtherKinds) {
    AttrSet set;
    for (const AttrRule& rule : attrRules()) {
        const double start = zeroOtherKinds && rule.type != TYPE::UNIT ? 0 : rule.start;
        set.set(rule.id, unit ? unit.number(rule.id.name(), start) : start);
    }
    return set;
}

// Run this once on a raw set. A second run would scale again: 100 with a percent of 10 becomes
// 110, then 121.
void finalize(AttrSet& set, const Row& levelRow, bool noLevelAdditions) {
    if (noLevelAdditions) {
        // The empty row drops the level additions alone; percent scaling still takes place.
        derive(set, {});
    } else {
        derive(set, levelRow ? levelRow : getAttrLevel());
    }
    // Bounding waits until all rules are derived, so the derivation works on unbounded sources and
    // percents.
    for (const AttrRule& rule : attrRules()) set.set(rule.id, clampedValue(rule, set[rule.id]));
}

void setAttrLevel(int level) {
    fixedLevel = level;
}

Row getAttrLevel() {
    const int level = fixedLevel ? *fixedLevel : InfoDungeon::getAbyssMaxLevel();
    // Levels below 1 use the first row.
    return CsvParser::getCsvData("attr_level", std::max(level, 1));
}

std::vector<BuffAttr> getBuffAttrs(const Row& buff) {
    std::vector<BuffAttr> entries;
    for (const Row& entry :
         SheetUtil::getColumnList(buff, {"attr_", "mul_value_", "add_value_", "attr_index", "attr_multi"},
                                  {"attr", "mul", "add", "attr_index", "attr_multi"})) {
        entries.push_back(
            {entry.text("attr"), entry["mul"], entry["add"], attrNamedBy(entry, "attr_index"), entry["attr_multi"]});
    }
    return entries;
}

void attrAddup(const std::vector<BuffAttr>& entries, AttrSet& target, const AttrSet& base, BUFF_TYPE source,
               double seed) {
    // A shrine's buff changes only attributes of the kind UNIT; the other sources pass no filter.
    applyBuff(entries, target, base, source == BUFF_TYPE::SHRINE ? std::optional(TYPE::UNIT) : std::nullopt, seed);
}

LevelAttr calculateAttr(std::string_view sheet, int level, const Row& unit) {
    // Only a unit shifts the level, and the result stays within the sheet: level 98 with an
    // `ex_level` of 5 and a highest id of 100 gives 100. Without a unit the level is looked up as
    // given.
    if (unit) level = std::clamp(level + unit.integer("ex_level"), 1, CsvParser::getMaxID(sheet).value_or(1));
    LevelAttr result{defaultData(unit), CsvParser::getCsvData(sheet, level)};
    for (const std::string_view attr : attrs) {
        const double ratio = unit ? unit.number(fmt::format("{}_ratio", attr)) : 1;
        // Replaces the default with the floored product: 101 x 1.25 gives 126. The additions below
        // come after this floor and keep their fractions.
        result.attrs.set(attr, std::floor(result.numbers.number(attr) * ratio));
    }
    if (unit) result.attrs.add(attrColumns(unit, "attr_index", "attr_value"));
    for (const AttrId attr : getBaseFileAttrs(sheet)) result.attrs.add(attr, result.numbers.number(attr.name()));
    return result;
}

// The first level's row decides which columns the sheet has, and the answer is remembered by sheet
// name until `clearOnScene`.
std::vector<AttrId> getBaseFileAttrs(std::string_view sheet) {
    if (const auto known = baseFileAttrs.find(sheet); known != baseFileAttrs.end()) return known->second;
    const Row first = CsvParser::getCsvData(sheet, 1);
    std::vector<AttrId> columns;
    for (const AttrRule& rule : attrRules()) {
        // The main attributes are left out because `calculateAttr` has already set them from the
        // same row and would count them twice.
        if (!isMainAttr(rule.id) && !first[rule.id.name()].isAbsent()) columns.push_back(rule.id);
    }
    baseFileAttrs.emplace(sheet, columns);
    return columns;
}

AttrSet getModaoAttr(int level) {
    return calculateAttr("modao_base_num", level).attrs;
}

AttrSet getItemAttr(int level) {
    return calculateAttr("item_base_num", level).attrs;
}

bool isPercentAttr(AttrId attr) {
    return attrTable().percentAttrs.has(attr);
}

bool isMainAttr(AttrId attr) {
    return std::ranges::find(attrs, attr.name()) != attrs.end();
}

std::optional<TYPE> getAttrType(AttrId attr) {
    const AttrRule* rule = findRule(attr);
    return rule ? std::optional(rule->type) : std::nullopt;
}

std::optional<int> getAttrIndex(AttrId attr) {
    const std::vector<int>& places = attrTable().places;
    // The bounds check must come first, as `places` reaches only to the highest index in the
    // sheet.
    if (attr.index() >= places.size() || places[attr.index()] == 0) return std::nullopt;
    return places[attr.index()];
}

std::vector<AttrValue> inDisplayOrder(const AttrSet& set) {
    auto entries = set.entries();
    // Attributes without a row sort behind all others, and the stable sort leaves them in their
    // order among themselves.
    const int last = static_cast<int>(attrRules().size()) + 1;
    std::ranges::stable_sort(entries, {},
                             [&](const AttrValue& entry) { return getAttrIndex(entry.attr).value_or(last); });
    return entries;
}

std::string getAttrName(AttrId attr) {
    const AttrTexts* found = findTexts(attr);
    return found ? found->name : unknownAttribute();
}

std::string getAttrDesc(AttrId attr, const Cell& value) {
    const AttrTexts* found = findTexts(attr);
    return found ? StringUtil::replace(found->desc, value) : unknownAttribute();
}

std::string getEnhanceDesc(AttrId attr, const Cell& value) {
    // "攻击+3", as the descriptions read with a signed value; in English with a space before the sign.
    return StringUtil::replace(getSrcText("{1}+{2}"), CsvParser::getCsvData("attr", attr.name()).text("name"), value);
}

double getSigilValue(AttrId attr, double value) {
    const Row row = CsvParser::findCsvData("attr", attr.name());
    // Without a number of decimals the value is cut to a whole one, so 2.9 shows as 2.
    if (!row || !row.isSet("sigil_decimal_len")) return std::floor(value);
    const double scale = std::pow(10, row.number("sigil_decimal_len"));
    // Rounds halves up at the given decimals: with one decimal, 2.36 becomes 23.6, then 24, then
    // 2.4.
    return std::floor(value * scale + 0.5) / scale;
}

std::optional<std::string> getElementEffect(std::string_view element) {
    if (std::ranges::find(elements, element) == elements.end()) return std::nullopt;
    return fmt::format("@hit_{}_01", element);
}

// Takes the set by value, so finalizing leaves the caller's raw set alone. Without level additions
// the score does not depend on the level in force.
std::int64_t getUnitScore(AttrSet set) {
    finalize(set, {}, true);
    const double base = weightedSum(set, &AttrRule::baseWeight);
    // The second sum is a fraction on top of the first: 1000 with 0.25 scores 1250.
    return toInteger64(std::floor(base * (1 + weightedSum(set, &AttrRule::multiplierWeight))));
}

// The set is weighed as it comes, without `finalize` and without the multiplier weights.
std::int64_t getGearScore(const AttrSet& set, const Callback<double(AttrId, double)>& valueModify) {
    return toInteger64(std::floor(weightedSum(set, &AttrRule::baseWeight, valueModify)));
}

}
