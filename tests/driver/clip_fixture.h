#pragma once

#include "driver/map_fixture.h"
#include "world/clip/unit_effect.h"
#include "world/unit/unit.h"

/// A map with clips on it.
class ClipFixture : public MapFixture {
protected:
    /// A clip of that model in the middle of a tile.
    template <class T = Unit>
    Ref<T> place(const std::string& model, int column, int row) {
        const auto clip = make<T>();
        const MapPoint point = map->tileToMap(column, row);
        clip->load(model);
        clip->display(map, point.x, point.y);
        return clip;
    }

    /// The number of frames until `happened`, or -1 if it does not within ten seconds.
    int framesUntil(const std::function<bool()>& happened) {
        for (int count = 0; count <= 600; ++count, frames()) {
            if (happened()) return count;
        }
        return -1;
    }

    static int countOf(std::string_view type) { return static_cast<int>(ClipOnMap::getUnitList({type}).size()); }
};
