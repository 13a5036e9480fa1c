#pragma once

#include "engine/geometry.h"

#include <optional>
#include <vector>

/// Where a box of words (a character's balloon, the tutorial's bubble) goes so that it covers none of the things a
/// player must see: one rule for all of them.
namespace ClearPlace {

bool overlaps(const engine::Rect& one, const engine::Rect& other);

/// The shortest move that takes the box clear of every obstacle: beside, below or above one of them, or a step of that
/// kind twice. Where that is not enough, as in a corner of the HUD under several strips, the shortest move to beside
/// one of them across and to beside one of them up or down. The box keeps `margin` inside the view's sides and bottom,
/// and rises no higher than the view's top; it keeps `margin` from every obstacle too, where the view has room for
/// that, and else stands beside them. Absent where no such move does; none where it is clear already.
std::optional<engine::Vec2> moveClear(const engine::Rect& box, const std::vector<engine::Rect>& obstacles,
                                      engine::Size view, double margin);

/// A box of words on show: its centre and size.
struct Shown {
    engine::Vec2 center;
    engine::Size size;
};

/// How far up a box centred on `place` must rise to stand clear of the boxes on show that it meets, climbing over each
/// in turn; once it has risen past `most` it climbs no further.
double liftAbove(engine::Vec2 place, engine::Size size, const std::vector<Shown>& shown, double most);

/// The box raised until it lies clear of every one of the parts that it meets on the way, each part at most once.
engine::Rect raisedClearOf(engine::Rect box, const std::vector<engine::Rect>& parts);

/// The box brought down below the strips that it lies under, `belowStrip` under each. Lower than where it started, it
/// may meet the boxes in `inFront`: it goes on down below them, and below the strips that it meets on the way. Each box
/// is passed at most once, as a box lowered below one can meet it again only by a rounding of its edges.
engine::Rect broughtDownClearOf(engine::Rect box, const std::vector<engine::Rect>& strips,
                                const std::vector<engine::Rect>& inFront, double belowStrip);

/// The widest free stretch of the view's width beside the obstacles that a box of that height can stand in, `margin`
/// inside the view's sides and the obstacles' edges, as its left and right. Absent where none is free.
std::optional<std::pair<double, double>> widestColumn(const std::vector<engine::Rect>& obstacles, engine::Size view,
                                                      double height, double margin);

}
