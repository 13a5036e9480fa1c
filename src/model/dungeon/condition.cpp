/*
 * Decides whether a requirement from a sheet or a map event is met by the current level, stage,
 * layer and items. Both entry points reduce their input to pairs of a type code and a value, and
 * `holds` looks each code up in one table of tests. Sheets give the codes as numbers, while event
 * text gives names that the same table translates. Every pair must hold, so an entry without pairs
 * is met.
 */
#include "model/dungeon/condition.h"

#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <compare>

namespace Condition {
namespace {

/// Unordered when either side is no number, so that every comparison fails.
std::partial_ordering compare(std::optional<double> actual, const Cell& value) {
    const auto wanted = value.numberIf();
    return actual && wanted ? *actual <=> *wanted : std::partial_ordering::unordered;
}

std::partial_ordering levelAgainst(const Cell& value) {
    return compare(InfoDungeon::getLevel(), value);
}

std::partial_ordering stageAgainst(const Cell& value) {
    const Row stage = InfoDungeon::getStageCSV();
    // Without a stage row the index is absent, so all three stage tests fail instead of comparing
    // with 0.
    return compare(stage ? stage.numberIf("index") : std::nullopt, value);
}

bool isOnEnterLayer() {
    return InfoDungeon::getAbyssLayer() == InfoDungeon::getEnterLayer();
}

struct Kind {
    int code;
    std::string_view name;
    bool (*holds)(const Cell& value);
};

// One row per type serves both lookups, by code and by name. A type that is declared in `TYPE` but
// left out here counts as unknown, and so holds.
constexpr Kind kKinds[] = {
    {TYPE::LEVEL, "LEVEL", [](const Cell& value) { return levelAgainst(value) == 0; }},
    {TYPE::LEVEL_MORE, "LEVEL_MORE", [](const Cell& value) { return levelAgainst(value) > 0; }},
    {TYPE::LEVEL_LESS, "LEVEL_LESS", [](const Cell& value) { return levelAgainst(value) < 0; }},
    {TYPE::HAVE_ITEM, "HAVE_ITEM", [](const Cell& value) { return InfoItem::getNum(value.integer()) != 0; }},
    {TYPE::HAVE_ITEM_NOT, "HAVE_ITEM_NOT", [](const Cell& value) { return InfoItem::getNum(value.integer()) <= 0; }},
    {TYPE::STAGE_INDEX, "STAGE_INDEX", [](const Cell& value) { return stageAgainst(value) == 0; }},
    {TYPE::STAGE_INDEX_MORE, "STAGE_INDEX_MORE", [](const Cell& value) { return stageAgainst(value) > 0; }},
    {TYPE::STAGE_INDEX_LESS, "STAGE_INDEX_LESS", [](const Cell& value) { return stageAgainst(value) < 0; }},
    {TYPE::IS_ENTER_LAYER, "IS_ENTER_LAYER", [](const Cell&) { return isOnEnterLayer(); }},
    {TYPE::NOT_ENTER_LAYER, "NOT_ENTER_LAYER", [](const Cell&) { return !isOnEnterLayer(); }},
};

struct Test {
    int code = 0;
    Cell value;
};

bool holds(const Test& test) {
    const Kind* kind = std::ranges::find(kKinds, test.code, &Kind::code);
    return kind == std::end(kKinds) || kind->holds(test.value);
}

int codeOf(std::string_view name) {
    const Kind* kind = std::ranges::find(kKinds, name, &Kind::name);
    // No kind in the table has the code 0, so `holds` lets an unknown name pass.
    return kind == std::end(kKinds) ? 0 : kind->code;
}

/// A type is tested once for each value line after it, or else once without a value.
std::vector<Test> parse(std::string_view text) {
    std::vector<Test> tests;
    for (const auto line : StringUtil::splitViews(text, text.find('\n') == text.npos ? "\r" : "\n")) {
        const auto sides = StringUtil::splitViews(line, "=");
        if (line.starts_with("//") || sides.size() != 2) continue;
        const auto key = StringUtil::trimmedView(sides[0]);
        const auto value = StringUtil::trimmedView(sides[1]);
        if (key == "type") tests.push_back({codeOf(value), {}});
        // A value line before the first type has no test to belong to and is dropped.
        if (key != "value" || tests.empty()) continue;
        // A further value opens a new test of the same type: "type=LEVEL_MORE", "value=5",
        // "value=7" give two tests, and both must hold.
        if (!tests.back().value.isAbsent()) tests.push_back({tests.back().code, {}});
        tests.back().value = Cell::parse(value);
    }
    return tests;
}

}

bool checkSheet(const Row& row, std::string_view typePrefix, std::string_view valuePrefix) {
    const auto pairs = SheetUtil::getColumnList(row, {typePrefix, valuePrefix}, {"type", "value"});
    return std::ranges::all_of(pairs, [](const Row& pair) { return holds({pair.integer("type"), pair["value"]}); });
}

bool checkText(std::string_view text) {
    return std::ranges::all_of(parse(text), holds);
}

}
