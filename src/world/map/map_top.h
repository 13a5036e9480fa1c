#pragma once

#include "base/ref.h"

#include <map>
#include <string>

struct RoomPlan;

/// The rooms of an assembled map, for the room overview.
struct MapTop {
    /// The notable event of a room: one of `Rantile::MAP_TYPE`, and which event it is.
    struct Mark {
        std::string type;
        int eventIndex = 0;
    };

    Ref<const RoomPlan> rooms;     ///< Its `map` holds the rooms, its `roomAt` the room of a tile.
    std::map<int, Mark> exTopType; ///< By room number.
};
