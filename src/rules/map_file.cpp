/*
 * Turns the JSON text of a map into a `MapFile`, or throws. `MapFile::decode` walks the root
 * record and hands each part to a decoder of its own. These take coordinates and sizes through
 * `whole`, which refuses a missing or outlying number. The helpers name only the key at fault, and
 * `decode` puts the source in front of their message.
 */
#include "rules/map_file.h"

#include "base/error.h"
#include "base/json.h"

#include <algorithm>
#include <charconv>

namespace {

/// Far more tiles along a side than any map has, and few enough that no sum or product of them overflows.
constexpr int kLargestSide = 4096;

// Pairs the key of each layer with its slot in `MapData::stacks`. `decodeMapData` goes through
// this list, so a layer without a row here would stay empty.
constexpr std::pair<std::string_view, engine::TileStack> kStackKeys[] = {
    {"tileStack", engine::kGroundStack},
    {"tileSpStack", engine::kDecalStack},
    {"objStack", engine::kObjectStack},
    {"objSpStack", engine::kOrnamentStack},
};

const Value& required(const Value& record, std::string_view key) {
    if (record[key].isNull()) fail("\"{}\" is missing", key);
    return record[key];
}

// The bounds are inclusive, and a number sent as text is refused. The default range lets
// coordinates be negative; sizes pass a `least` of their own.
int whole(const Value& record, std::string_view key, int least = -kLargestSide, int most = kLargestSide) {
    const Value& value = required(record, key);
    if (!value.isNumber() || value.number() < least || value.number() > most) {
        fail("\"{}\" must be a number from {} to {}", key, least, most);
    }
    return static_cast<int>(value.integer());
}

/// The items of an array, or the members of an object in their order.
std::vector<Value> elementsOf(const Value& list) {
    std::vector<Value> elements = list.items();
    for (const auto& [key, member] : list.members()) elements.push_back(member);
    return elements;
}

// Accepts bare unsigned numbers between commas: a sign, a blank, an empty place as in "1,,2" or an
// overflow fails, while one comma at the end passes.
std::vector<int> decodeStack(const Value& mapData, std::string_view key, int cellCount, size_t paletteSize) {
    const std::string text = required(mapData, key).text();
    std::vector<int> stack;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at != end;) {
        unsigned index = 0;
        const auto [next, error] = std::from_chars(at, end, index);
        if (error != std::errc() || (next != end && *next != ',')) fail("\"{}\" is not a list of numbers", key);
        // A number past the palette becomes 0 and is no error: with 5 records, "0,5,9" gives 0, 5,
        // 0.
        stack.push_back(index <= paletteSize ? static_cast<int>(index) : 0);
        at = next == end ? end : next + 1;
    }
    if (std::ssize(stack) != cellCount) fail("\"{}\" holds {} cells, the grid {}", key, stack.size(), cellCount);
    return stack;
}

// The key "y" alone decides that a line is horizontal. The ends may come in either order and are
// sorted: x1 = 7, x2 = 3, y = 5 runs from (3, 5) to (7, 5).
BorderLine decodeBorderLine(const Value& line) {
    if (line.has("y")) {
        const int x1 = whole(line, "x1");
        const int x2 = whole(line, "x2");
        const int y = whole(line, "y");
        return {.from = {std::min(x1, x2), y}, .to = {std::max(x1, x2), y}, .horizontal = true};
    }
    const int y1 = whole(line, "y1");
    const int y2 = whole(line, "y2");
    const int x = whole(line, "x");
    return {.from = {x, std::min(y1, y2)}, .to = {x, std::max(y1, y2)}};
}

// The shape and both palettes must be filled before the stacks, which are checked against the cell
// count and the palette size.
MapData decodeMapData(const Value& record) {
    MapData data;
    data.name = record["name"].text();
    data.texture = record["texture"].text();
    data.shape = {.projection = static_cast<engine::Projection>(whole(record, "topType", 0, 2)),
                  .ptPerTile = record["ptPerTile"].number(),
                  .tileW = whole(record, "tileW", 1),
                  .tileH = whole(record, "tileH", 1),
                  .solidW = whole(record, "solidW", 0),
                  .solidH = whole(record, "solidH", 0)};
    // Called for its check alone. The shape keeps the number as read, since the result of `whole`
    // is an integer and would lose a fraction.
    whole(record, "ptPerTile", 1);
    data.tileMap = required(record, "tileMap").items();
    data.objMap = required(record, "objMap").items();
    for (const auto& [key, stack] : kStackKeys) {
        const auto& palette = stack == engine::kGroundStack ? data.tileMap : data.objMap;
        data.stacks[stack] = decodeStack(record, key, data.shape.cellCount(), palette.size());
    }
    for (const Value& line : elementsOf(required(record, "border"))) data.border.push_back(decodeBorderLine(line));
    data.bgs = record["bgs"];
    data.tileType = record["tileType"];
    return data;
}

// Place, size, anchor and tag are required, and an event covers at least one tile. The fields of
// the room assembly keep their defaults.
MapEventData decodeEvent(const Value& record) {
    MapEventData event;
    event.x = whole(record, "x");
    event.y = whole(record, "y");
    event.w = whole(record, "w", 1);
    event.h = whole(record, "h", 1);
    event.ox = whole(record, "ox");
    event.oy = whole(record, "oy");
    event.tag = required(record, "tag").text();
    event.info = record["info"].text();
    event.name = record["name"].text();
    event.condition = record["condition"].text();
    event.param = record["param"].text();
    return event;
}

MapEventLink decodeLink(const Value& record) {
    MapEventLink link;
    for (size_t end = 0; end < link.nodes.size(); ++end) {
        const Value& node = record["nodes"][end];
        link.nodes[end] = {whole(node, "x"), whole(node, "y")};
    }
    return link;
}

}

MapSetup MapSetup::fromJson(const Value& setup) {
    return {.name = setup["name"].text(), .params = setup["params"].text()};
}

MapFile MapFile::decode(std::string_view text, std::string_view source) {
    // Receives `source` itself, and so stands outside the `try`, whose handler adds the name.
    const Value root = Json::decode(text, source);
    try {
        MapFile file;
        file.setup = MapSetup::fromJson(root["setup"]);
        file.mapData = decodeMapData(required(root, "mapData"));
        for (const Value& event : required(root, "eventData").items()) file.eventData.push_back(decodeEvent(event));
        for (const Value& link : elementsOf(required(root, "eventLinkData"))) {
            file.eventLinkData.push_back(decodeLink(link));
        }
        // Without the key the default of 1 stays; 0 is accepted.
        if (root.has("maxDepth")) file.maxDepth = whole(root, "maxDepth", 0);
        return file;
    } catch (const Error& error) {
        fail("{}: {}", source, error.what());
    }
}
