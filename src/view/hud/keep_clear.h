#pragma once

#include "engine/geometry.h"

#include <optional>
#include <vector>

namespace engine {
class Node;
}

/// Where the fighters and the HUD's buttons are on the screen, and how far a notice that lies across the view moves to
/// leave them in sight.
namespace KeepClear {

/// The boxes on the screen of the party's heroes, from their feet to their heads.
std::vector<engine::Rect> party();
/// The party's and those of every other unit in the battle, and the bars over their heads.
std::vector<engine::Rect> fighters();

/// The boxes on the screen of the shown buttons of the running scene, the HUD's own (pause, speed, the corner buttons)
/// among them, but for those under `except`.
std::vector<engine::Rect> buttons(const engine::Node& except);

/// Where on the screen a box may go, and what it is to leave in sight there.
struct Room {
    std::vector<engine::Rect> obstacles;
    /// What must stay in sight and in reach above all, as the HUD's buttons and counters: a box covers as little of
    /// these as it can before it looks at the obstacles.
    std::vector<engine::Rect> controls;
    /// The lowest that its bottom may come, and the highest its top, inside the view.
    double lowest = 0;
    std::optional<double> highest;
};

/// How far to move `box` up (positive) or down the screen, the least that leaves it over as little of the controls and
/// obstacles as can be while it stays in its room. Zero when it covers none of them where it is.
double verticalShift(const engine::Rect& box, const Room& room);

/// The least move of the boxes together, across the view or up and down their room, that leaves them over as little
/// of the controls, and then of the obstacles, as can be while they stay in the view. None when they cover nothing.
engine::Vec2 shift(const std::vector<engine::Rect>& boxes, const Room& room);

/// Whether the boxes, moved by `shift`, lie over any of the controls or obstacles.
bool covers(const std::vector<engine::Rect>& boxes, engine::Vec2 shift, const Room& room);

}
