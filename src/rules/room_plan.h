#pragma once

#include "rules/map_file.h"

#include <optional>
#include <string>
#include <vector>

/// One room of an assembled map, as the room overview shows it. Rooms are numbered from 1 in the order of placement.
struct RoomCell {
    int index = 0;
    int x = 0; ///< Position in the grid of rooms; the first room is at (0, 0).
    int y = 0;
    std::string link; ///< "1" or "0" for a plug on the top, right, bottom and left edge.
    std::string type; ///< "enter", "exit" or empty.
    std::optional<int> parent;
    std::vector<int> children;
    int xOffset = 0; ///< Where the room's tile (0, 0) lies on the map.
    int yOffset = 0;
    int depth = 0; ///< Joins between this room and the entry room.
    /// The plug that leads toward the entry room, in the room's own coordinates.
    std::optional<MapEventData> entrance;
};

/// The rooms of an assembled map and the tiles that each covers.
struct RoomPlan {
    std::vector<RoomCell> map;
    engine::GridShape shape;
    std::vector<int> tile; ///< For each cell the number of its room; 0 between the rooms.

    /// Throws when there is no such room.
    const RoomCell& room(int index) const;
    /// The number of the room that covers a tile.
    std::optional<int> roomAt(int x, int y) const;
};
