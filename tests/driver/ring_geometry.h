#pragma once

#include "engine/director.h"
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

/// How near the nearest of the ring's diamonds stands to the nearest of `things`.
inline double diamondsApart(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& things) {
    double apart = std::numeric_limits<double>::infinity();
    for (const engine::Rect& button : buttons) {
        for (const engine::Rect& thing : things) apart = std::min(apart, diamondApart(button, thing));
    }
    return apart;
}

/// A place nearer by less than a step of the search counts as no nearer.
constexpr double kRingSearchStep = 8;

/// What a ring standing by its object keeps clear of: the HUD's parts and the view's edges by a gap of 6, the figures
/// beside it (the party, the other objects) by 30, and the loot on the ground by 6, as it keeps off the object itself.
struct KeptClear {
    std::vector<engine::Rect> hud;
    std::vector<engine::Rect> figures;
    std::vector<engine::Rect> loot;
};

/// How near to the nearest of `things` the ring's buttons, moved together, may stand while they keep clear of what
/// `kept` holds.
inline double nearestClearPlace(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& things,
                                const KeptClear& kept) {
    constexpr double kReach = 300, kGap = 6, kFiguresMargin = 30;
    const engine::Size view = engine::Director::viewSize();
    const auto grown = [](const engine::Rect& box, double by) {
        return engine::Rect{box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
    };
    double nearest = std::numeric_limits<double>::infinity();
    for (double dx = -kReach; dx <= kReach; dx += kRingSearchStep) {
        for (double dy = -kReach; dy <= kReach; dy += kRingSearchStep) {
            std::vector<engine::Rect> at;
            for (const engine::Rect& button : buttons)
                at.push_back({button.x + dx, button.y + dy, button.width, button.height});
            const bool isClear = std::ranges::all_of(at, [&](const engine::Rect& button) {
                const bool inView = button.x >= kGap && button.y >= kGap && button.right() <= view.width - kGap &&
                                    button.top() <= view.height - kGap;
                const auto clearBy = [&](const std::vector<engine::Rect>& boxes, double by) {
                    return std::ranges::none_of(
                        boxes, [&](const auto& box) { return diamondOverlaps(button, grown(box, by)); });
                };
                return inView && clearBy(kept.hud, kGap) && clearBy(kept.figures, kFiguresMargin) &&
                       clearBy(kept.loot, kGap) && clearBy(things, kGap);
            });
            if (isClear) nearest = std::min(nearest, diamondsApart(at, things));
        }
    }
    return nearest;
}

/// How far the nearest of a ring's buttons stands from `box`.
inline double ringApart(const std::vector<engine::Rect>& buttons, const engine::Rect& box) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const engine::Rect& button : buttons) nearest = std::min(nearest, apart(button, box));
    return nearest;
}

}
