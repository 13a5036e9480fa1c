#pragma once

#include "base/ref.h"
#include "engine/geometry.h"

#include <vector>

class Unit;

/// What the items ask of the map. Defined in world/.
namespace item::ports {

struct HeroOnMap {
    Ref<Unit> unit;
    bool isWounded = false;
    bool isDown = false;
};

struct RelicOnMap {
    Ref<Unit> unit;
    /// Of its row of "relic".
    int type = 0;
    bool isInteractive = false;
    bool isHidden = false;
    engine::Vec2 position;
};

std::vector<HeroOnMap> heroesOnMap();
std::vector<RelicOnMap> relicsOnMap();

}
