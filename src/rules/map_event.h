#pragma once

#include "base/ref.h"
#include "rules/map_file.h"

/// An event of a map in play. A battle without one has a bare record, of which only the seed counts.
struct MapEvent : MapEventData {
    int index = 0; ///< Its place in the map's list, from 1; 0 in a bare record.
    std::string mapName;
    int seed = 1;
    int fin = 0; ///< As it was when the map was made; the run's `getEventInfo` has the present value.
    std::optional<int> layer;
    std::vector<Weak<MapEvent>> link;

    bool actived = false; ///< It has been prepared.
    bool done = false;
    bool disabled = false; ///< Its triggers do nothing.
    bool _conditionReady = false;
    std::optional<int> monsterGroupID; ///< The number of its monster set.
    std::optional<int> mode;           ///< Of the enter event that `getMapEnter` chose.

    /// The keys of `info`.
    Value parsedInfo() const;
};

using MapEventRef = Ref<MapEvent>;
using MapEventList = std::vector<MapEventRef>;
