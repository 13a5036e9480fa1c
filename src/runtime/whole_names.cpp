#include "runtime/whole_names.h"

#include "engine/text/whole_words.h"
#include "runtime/csv_parser.h"

#include <array>
#include <string_view>

namespace WholeNames {
namespace {

/// The sheets whose column "name" names a place, a character, a hero or a creature.
constexpr std::array<std::string_view, 9> kNamedSheets{"wild_spot", "stage", "abyss", "abyss_area", "quest_dungeon",
                                                       "building",  "npc",   "hero",  "monster"};

}

void install() {
    engine::WholeWords::setSource(read);
}

std::vector<std::string> read() {
    std::vector<std::string> names;
    for (const std::string_view sheet : kNamedSheets) {
        for (const Row& row : CsvParser::getCsvList(sheet)) names.push_back(row.text("name"));
    }
    return names;
}

}
