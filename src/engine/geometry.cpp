/*
 * Holds the longer calculations on rectangles and affine maps.
 */
#include "engine/geometry.h"

#include <algorithm>

namespace engine {

Rect Rect::intersection(const Rect& other) const {
    const double left = std::max(x, other.x);
    const double bottom = std::max(y, other.y);
    return {left, bottom, std::max(0.0, std::min(right(), other.right()) - left),
            std::max(0.0, std::min(top(), other.top()) - bottom)};
}

// Adds the mapped edges to the mapped corner, their negative parts moving the origin. A quarter
// turn left of a 2 by 1 rectangle at the origin gives edges (0, 2) and (-1, 0), so the box starts
// at (-1, 0) and measures 1 by 2.
Rect Affine::bounds(const Rect& rect) const {
    const Vec2 corner = apply(rect.origin());
    const Vec2 across{a * rect.width, b * rect.width};
    const Vec2 up{c * rect.height, d * rect.height};
    return {corner.x + std::min(across.x, 0.0) + std::min(up.x, 0.0),
            corner.y + std::min(across.y, 0.0) + std::min(up.y, 0.0), std::abs(across.x) + std::abs(up.x),
            std::abs(across.y) + std::abs(up.y)};
}

Affine Affine::inverse() const {
    constexpr double kFarAway = -1e9;
    const double determinant = a * d - b * c;
    // A scale of zero ends here, before the divisions.
    if (determinant == 0) return {0, 0, 0, 0, kFarAway, kFarAway};
    return {d / determinant,
            -b / determinant,
            -c / determinant,
            a / determinant,
            (c * ty - d * tx) / determinant,
            (b * tx - a * ty) / determinant};
}

}
