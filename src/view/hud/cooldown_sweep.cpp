/*
 * Draws the covered share of a square as a fan of triangles from its centre, rebuilt from scratch
 * at each change of fraction.
 */
#include "view/hud/cooldown_sweep.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

CooldownSweep::CooldownSweep(const engine::Rect& square, double shade)
    : square_(square.size()), shade_(engine::kBlack.withAlpha(shade * 255)) {
    setPosition(square.center());
    setDepth(kDepth);
}

void CooldownSweep::setFraction(double fraction) {
    clear();
    setVisible(fraction > 0);
    if (fraction <= 0) return;
    // Drawn as triangles: a full wedge touches itself, which no single polygon may.
    const std::vector<Vec2> corners = outline(square_, std::min(fraction, 1.0));
    for (size_t i = 2; i < corners.size(); ++i) fillPolygon({corners[0], corners[i - 1], corners[i]}, shade_);
}

std::vector<Vec2> CooldownSweep::outline(engine::Size square, double fraction) {
    const auto [right, top] = square.center();
    const Vec2 rim[] = {{0, top}, {-right, top}, {-right, -top}, {right, -top}, {right, top}};
    // Counts the rim points to include: the top middle, then the corners passed. The 0.125 is the
    // eighth of a turn up to the first corner, so 0.1 gives 1, 0.25 gives 2 and 1 gives all 5.
    const int passed = static_cast<int>(4 * (fraction + 0.125)) + 1;
    std::vector<Vec2> corners{Vec2{}};
    corners.insert(corners.end(), rim, rim + passed);

    const double angle = engine::toRadians(90 + 360 * fraction);
    const Vec2 ray{std::cos(angle), std::sin(angle)};
    const bool endsOnSide = passed % 2 == 0;
    // Stretches the ray to the side it meets; at 0.25 it points left and ends at (-right, 0).
    corners.push_back(ray * (endsOnSide ? right / std::abs(ray.x) : top / std::abs(ray.y)));
    return corners;
}
