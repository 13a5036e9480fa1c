#pragma once

#include "engine/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace testing_geometry {

/// A ring's button is drawn and touched as the diamond that fills its box, so its corners may reach beside a part
/// that the box covers.
inline bool diamondOverlaps(const engine::Rect& button, const engine::Rect& part) {
    const engine::Vec2 centre = button.center();
    const double dx = std::abs(std::clamp(centre.x, part.x, part.right()) - centre.x) / (button.width / 2);
    const double dy = std::abs(std::clamp(centre.y, part.y, part.top()) - centre.y) / (button.height / 2);
    return dx + dy < 1;
}

/// How far apart two boxes stand, across the gap between their nearest sides and corners: 0 where they meet.
inline double apart(const engine::Rect& one, const engine::Rect& other) {
    const double dx = std::max({0.0, one.x - other.right(), other.x - one.right()});
    const double dy = std::max({0.0, one.y - other.top(), other.y - one.top()});
    return std::hypot(dx, dy);
}

/// How far the nearest of a ring's buttons stands from `box`.
inline double ringApart(const std::vector<engine::Rect>& buttons, const engine::Rect& box) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const engine::Rect& button : buttons) nearest = std::min(nearest, apart(button, box));
    return nearest;
}

}
