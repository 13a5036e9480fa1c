/*
 * Draws one message for a character and a moment, by the weight "power", from rows that are
 * grouped by both.
 */
#include "model/story/character.h"

#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

std::optional<std::string> Character::getCharacter(int character, TIMING timing) {
    const auto& groups = CsvParser::kept([] {
        std::map<std::pair<int, TIMING>, std::vector<Row>> grouped;
        for (const Row& row : CsvParser::getCsvList("hero_character")) {
            grouped[{row.integer("character"), TIMING(row.integer("timing"))}].push_back(row);
        }
        return grouped;
    });
    const auto group = groups.find({character, timing});
    // A pair without rows becomes an empty row and so yields no text.
    const Row line = group == groups.end() ? Row() : SheetUtil::getPowerRandomRow(group->second, {}, "power");
    return line ? SheetUtil::getString(line["msg"]) : std::nullopt;
}
