#pragma once

#include "base/value.h"
#include "tools/pack/source.h"

#include <map>
#include <string>
#include <vector>

namespace pack {
class Pack;
}

namespace pack::maps {

class Tilesets;

/// One block of a ".map" file, with its lines sorted by what they say.
struct MapSource {
    std::string kind;
    std::string name;
    Place place;
    std::map<std::string, std::string> options;
    std::string title;
    std::string settings;          ///< Configuration text.
    std::vector<std::string> grid; ///< Without the bars at the ends of its rows.
    std::vector<Line> statements;  ///< Events, places, borders and keys.

    static MapSource read(Pack& pack, const Block& block);

    std::string option(const std::string& key, const std::string& fallback = {}) const;
    /// A blank outside the grid.
    char at(int x, int y) const;
    Value setup() const;
};

/// The map file of a source. `joins` has a "1" for each edge (top, right, bottom, left) whose doorway is open.
Value compileMap(const MapSource& source, const Tilesets& tilesets, std::string_view joins = "1111");

}
