/*
 * Grants a unit's position to one walk at a time; a walk that has lost it can neither move nor
 * release the unit.
 */
#include "world/unit/unit_mover.h"

#include "world/unit/unit.h"

#include <utility>

MapPoint UnitMover::take(Walk walk, Callback<void()> end) {
    if (holder_ != walk && holder_ != Walk::None) {
        holder_ = Walk::None;
        // `end_` is emptied before it runs, so a `release` inside it finds nothing to clear.
        std::exchange(end_, {})();
    }
    holder_ = walk;
    end_ = std::move(end);
    return unit_.position();
}

bool UnitMover::place(Walk walk, MapPoint at) {
    if (holder_ != walk) return false;
    unit_.x = at.x;
    unit_.y = at.y;
    return true;
}

void UnitMover::release(Walk walk) {
    if (holder_ != walk) return;
    holder_ = Walk::None;
    end_ = {};
}
