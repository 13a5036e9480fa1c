/*
 * Gathers the cells of a fixed list of sheet columns into one list of names, which the text engine
 * obtains through the function that install() registers.
 */
#include "runtime/whole_names.h"

#include "engine/text/whole_words.h"
#include "runtime/csv_parser.h"

#include <array>
#include <string_view>

namespace WholeNames {
namespace {

// A sheet with two naming columns takes two entries, as "hero" does for "name" and "job_name".
struct NamedColumn {
    std::string_view sheet;
    std::string_view column;
};

/// The columns that name a place, a character, a hero or their trade, a creature or an item.
constexpr std::array<NamedColumn, 11> kNamedColumns{{{"wild_spot", "name"},
                                                     {"stage", "name"},
                                                     {"abyss", "name"},
                                                     {"abyss_area", "name"},
                                                     {"quest_dungeon", "name"},
                                                     {"building", "name"},
                                                     {"npc", "name"},
                                                     {"hero", "name"},
                                                     {"hero", "job_name"},
                                                     {"monster", "name"},
                                                     {"item", "name"}}};

}

void install() {
    // Hands over the function, not its result, so the names can be read again later.
    engine::WholeWords::setSource(read);
}

// Names follow the order of the columns, then of the rows; duplicates and empty cells are passed
// on as they are.
std::vector<std::string> read() {
    std::vector<std::string> names;
    for (const auto& [sheet, column] : kNamedColumns) {
        for (const Row& row : CsvParser::getCsvList(sheet)) names.push_back(row.text(column));
    }
    return names;
}

}
