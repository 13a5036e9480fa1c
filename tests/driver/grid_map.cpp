/*
 * Turns rows of text into a map file and shows it: the file is loaded into a new map, which
 * becomes the current one before the view and the field of view go to its middle tile.
 */
#include "driver/grid_map.h"

MapFile gridMapFile(const std::vector<std::string>& rows, engine::Projection projection) {
    // The first row sets the width, so there must be one. A shorter row further down makes `at(x)`
    // throw; a longer one is cut off.
    const int width = static_cast<int>(rows.front().size());
    const int height = static_cast<int>(rows.size());
    MapFile file;
    MapData& data = file.mapData;
    data.texture = "meadow";
    data.shape = {.projection = projection, .tileW = width, .tileH = height, .solidW = width, .solidH = height};
    data.tileMap = {Value::object(), Value::object({{"walk", 1}}), Value::object({{"walk", 2}, {"opaque", true}})};
    for (auto& stack : data.stacks) stack.resize(data.shape.cellCount());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // The position in ".~W" plus one picks the entry of `tileMap`: "~" is at 1 and gives
            // 2. An unlisted character gives npos, cast to -1, and so entry 0.
            const auto kind = std::string_view(".~W").find(rows.at(y).at(x));
            data.stacks[engine::kGroundStack][data.shape.indexOf(x, y)] = static_cast<int>(kind) + 1;
        }
    }
    return file;
}

Ref<Map> showMap(engine::Node& parent, const MapFile& file) {
    const auto map = parent.add<Map>();
    map->doLoad("grid", file);
    Map::current = map;
    lookAt(*map, map->tileW / 2, map->tileH / 2);
    return map;
}

void lookAt(Map& map, int column, int row) {
    const MapPoint point = map.tileToMap(column, row);
    map.scrollTo(point.x, point.y, false, true);
    map.setFov(point.x, point.y, true, true);
}

std::string tagsOf(const TileList& tiles) {
    std::string tags;
    for (const auto& tile : tiles) tags += (tags.empty() ? "" : " ") + tile->tag;
    return tags;
}
