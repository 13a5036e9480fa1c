#pragma once

#include "base/callback.h"
#include "world/map/map_point.h"

#include <cstdint>

class Unit;

/// Who moves a unit over the map: its walk along a path, or, for the player, a step of the steering or free steering.
/// One at a time: the walk that takes the unit ends the one that had it, and starts from where the unit stands, so
/// that two walks can never each set the position from a start of their own.
class UnitMover {
public:
    enum class Walk : std::uint8_t { None, Path, Step, Free };

    explicit UnitMover(Unit& unit) : unit_(unit) {}
    UnitMover(const UnitMover&) = delete;
    UnitMover& operator=(const UnitMover&) = delete;

    /// Ends the walk that has the unit, by the `end` it gave, unless it is this walk; `end` stops a walk quietly,
    /// without the stop of a unit that arrives. Returns where the unit stands, from which the walk starts.
    MapPoint take(Walk walk, Callback<void()> end);
    /// Puts the unit there if `walk` has it. False if it has not, when the walk must end.
    bool place(Walk walk, MapPoint at);
    /// Lets the unit go if `walk` has it.
    void release(Walk walk);

    Walk holder() const { return holder_; }
    bool has(Walk walk) const { return holder_ == walk; }

private:
    Unit& unit_;
    Walk holder_ = Walk::None;
    Callback<void()> end_;
};
