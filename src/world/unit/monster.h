#pragma once

#include "world/unit/unit.h"

class Monster : public Unit {
public:
    using Unit::Unit;

    /// Forgets the monster groups of the map that is leaving.
    static void clear();
};
