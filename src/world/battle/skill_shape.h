#pragma once

#include "world/battle/skill_manager.h"

#include <cmath>

/// The struck area of a row of "skill".
struct SkillShape {
    explicit SkillShape(const Row& skill);

    /// Whether it is laid out from the caster, rather than around the aim.
    bool isDirected() const { return type == AffectType::kCone || isLine(); }
    bool isLine() const { return type == AffectType::kLine || type == AffectType::kLineToFirst; }

    AffectType type;
    double radius = 0;  ///< in tiles; a line's length
    double breadth = 0; ///< a cone's whole opening in degrees, a line's width in tiles
};

inline double angleBetween(MapPoint from, MapPoint to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

inline double pixelDistance(MapPoint from, MapPoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline MapPoint pointAlong(MapPoint from, double angle, double distance) {
    return {from.x + distance * std::cos(angle), from.y + distance * std::sin(angle)};
}
