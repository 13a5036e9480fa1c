#pragma once

#include "base/callback.h"
#include "rules/room_plan.h"

/// The size of the display in design points. It sets the margin around the rooms, and so every coordinate.
struct ViewSize {
    double width = 0;
    double height = 0;
};

struct AssembledMap {
    MapFile file;
    RoomPlan rooms; ///< Empty for a map that is not made of several rooms.

    bool isSingle() const { return rooms.map.empty(); }
};

/// Joins rooms edge to edge at their "plug" events.
namespace RoomAssembly {

struct Sources {
    /// The map of that name. Throws if there is none.
    Callback<MapFile(const std::string& name)> readMap;
    /// A whole number from 0 to `count` - 1. It only decides scenery outside the rooms, so it needs no seed.
    Callback<int(int count)> pickSample;
    Callback<void(const std::string& message)> warn;
};

/// `info` is the first room node (`name`, `abyssEventID`, `children` by side); `summary` gives `setup` and `sampling`.
/// Throws when no room has an "enter" event.
AssembledMap combine(const Value& info, const Value& summary, ViewSize view, const Sources& sources);

/// The tiles left free around the rooms: enough that the view never runs off the map.
int marginFor(ViewSize view, double ptPerTile);

}
