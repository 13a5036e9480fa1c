#pragma once

#include "base/value.h"
#include "engine/tilemap/tile_layout.h"
#include "rules/tile_pos.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// An event as a map file, or the room assembly, gives it.
struct MapEventData : TileRect {
    int ox = 0; ///< The anchor tile, to which links attach.
    int oy = 0;
    std::string tag;
    std::string info;
    std::string name;
    std::string condition;
    std::string param;

    // Added by the room assembly.
    std::optional<int> depth;
    std::optional<std::int64_t> abyssEventID;
    std::optional<TileRect> enterEvent; ///< The plug by which the event's room is entered.
    std::optional<int> direction;       ///< Of a joined plug: the direction of travel into its room.
    int xOffset = 0;
    int yOffset = 0;

    bool operator==(const MapEventData&) const = default;
};

/// Joins every event anchored on one tile to every event anchored on the other.
struct MapEventLink {
    std::array<TilePos, 2> nodes;

    bool operator==(const MapEventLink&) const = default;
};

/// Closes an edge of each tile from `from` to `to`: the edge toward the smaller row if it is horizontal, else the edge
/// toward the smaller column.
struct BorderLine {
    TilePos from;
    TilePos to;
    bool horizontal = false;

    bool operator==(const BorderLine&) const = default;
};

struct MapSetup {
    std::string name;
    std::string params; ///< Configuration text.

    static MapSetup fromJson(const Value& setup);
};

/// The grid of a map. Only the renderer looks into the palette records.
struct MapData {
    std::string name;    ///< The title shown to the player.
    std::string texture; ///< The folder of its picture sheet; the map's own when empty.
    engine::GridShape shape;
    std::vector<Value> tileMap;
    std::vector<Value> objMap;
    /// `tileStack`, `tileSpStack`, `objStack` and `objSpStack`, indexed by `engine::TileStack`.
    std::array<std::vector<int>, engine::kTileStackCount> stacks;
    std::vector<BorderLine> border;
    Value bgs;
    Value tileType;
};

/// A decoded map: one file, or rooms assembled into one.
struct MapFile {
    MapSetup setup;
    MapData mapData;
    std::vector<MapEventData> eventData;
    std::vector<MapEventLink> eventLinkData; ///< In the file's order.
    int maxDepth = 1;

    /// Throws an `Error` that names `source` when the text is not a sound map.
    static MapFile decode(std::string_view text, std::string_view source);
};
