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

/// How far the diamond that fills `button` stands from `box`, between its nearest edge and the box: 0 where they meet.
/// Measured at points along the diamond's edges, a pixel or so apart.
inline double diamondApart(const engine::Rect& button, const engine::Rect& box) {
    if (diamondOverlaps(button, box)) return 0;
    const engine::Vec2 centre = button.center();
    const double steps = std::max(1.0, std::ceil(std::max(button.width, button.height)));
    double nearest = std::numeric_limits<double>::infinity();
    for (double step = -steps; step <= steps; ++step) {
        const double share = step / steps;
        const double x = centre.x + share * button.width / 2;
        for (const double side : {-1.0, 1.0}) {
            const double y = centre.y + side * (1 - std::abs(share)) * button.height / 2;
            const double dx = std::max({0.0, box.x - x, x - box.right()});
            const double dy = std::max({0.0, box.y - y, y - box.top()});
            nearest = std::min(nearest, std::hypot(dx, dy));
        }
    }
    return nearest;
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
