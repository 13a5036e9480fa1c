#pragma once

#include "engine/geometry.h"

#include <optional>
#include <vector>

/// Where the fighters stand on the screen, and how far a notice that lies across the view moves to leave them in sight.
namespace KeepClear {

/// The boxes on the screen of the party's heroes, from their feet to their heads.
std::vector<engine::Rect> party();
/// The party's and those of every other unit in the battle.
std::vector<engine::Rect> fighters();

/// Where on the screen a box may go, and what it is to leave in sight there.
struct Room {
    std::vector<engine::Rect> obstacles;
    /// The lowest that its bottom may come, and the highest its top, inside the view.
    double lowest = 0;
    std::optional<double> highest;
};

/// How far to move `box` up (positive) or down the screen, the least that leaves it over as little of the obstacles
/// as can be while it stays in its room. Zero when it covers none of them where it is.
double verticalShift(const engine::Rect& box, const Room& room);

}
