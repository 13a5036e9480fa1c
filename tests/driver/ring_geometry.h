#pragma once

#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace testing_geometry {

/// A ring's button is drawn and touched as the diamond that fills its box, so its corners may reach beside a part
/// that the box covers.
inline bool diamondOverlaps(const engine::Rect& button, const engine::Rect& part) {
    const engine::Vec2 centre = button.center();
    const double dx = std::abs(std::clamp(centre.x, part.x, part.right()) - centre.x) / (button.width / 2);
    const double dy = std::abs(std::clamp(centre.y, part.y, part.top()) - centre.y) / (button.height / 2);
    return dx + dy < 1;
}

}
