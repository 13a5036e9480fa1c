/*
 * Draws an aim in two layers. aim builds the arc once from chevrons joined into bands, and starts
 * a loop in which drawPulse redraws the ellipses at the target until clear or onExit stops it. The
 * pulse reads target_ and across_, so aim sets them before the loop starts.
 */
#include "view/hud/aim_arc.h"

#include "engine/shape_node.h"
#include "runtime/geom_plane.h"
#include "runtime/looper.h"
#include "world/map/map.h"

#include <cmath>

using engine::Vec2;

namespace {

constexpr int kSegments = 16;
constexpr int kFirstSegment = 2;
constexpr double kWidestWing = 30;
constexpr double kArcOpacity = 0.8;
constexpr double kFadeInSegments = 6;

constexpr int kPulseSteps = 30;
constexpr int kEllipseCorners = 16;
constexpr double kInnerRadius = 8;
constexpr double kOuterRadius = 32;
constexpr double kPulseOpacity = 0.4;
constexpr double kInnerOpacity = 0.6;

engine::Color white(double opacity) {
    return engine::kWhite.withAlpha(255 * opacity);
}

std::vector<Vec2> ellipse(Vec2 center, double radius, double firstAngle) {
    std::vector<Vec2> corners;
    for (int corner = 0; corner < kEllipseCorners; ++corner) {
        const double angle = firstAngle + 2 * std::numbers::pi * corner / kEllipseCorners;
        // Halving the sine flattens the circle to lie on the ground: a radius of 32 reaches 32
        // sideways and 16 up.
        corners.push_back(center + Vec2{std::cos(angle), std::sin(angle) / 2} * radius);
    }
    return corners;
}

/// A chevron across the arc.
struct Rib {
    Vec2 left;
    Vec2 center;
    Vec2 right;
};

}

void AimArc::setUp() {
    Node::setUp();
    arc_ = add<engine::ShapeNode>();
    pulse_ = add<engine::ShapeNode>();
}

void AimArc::onExit() {
    Looper::clearLoop(this);
}

void AimArc::aim(MapPoint from, MapPoint to) {
    target_ = to;
    across_ = GeomPlane::angle(from, to) + std::numbers::pi / 2;
    const double distance = (to - from).length();
    // The power below 1 lets the height grow more slowly than the distance: the middle control
    // point is about 47.6 high at 100 and 77.3 at 200.
    const std::vector<Vec2> rise{{0, 0}, {distance / 2, 5 * std::pow(distance / 4, 0.7)}, {distance, 0}};
    const auto pointAt = [&](double segment, double aside) {
        const double t = segment / kSegments;
        const MapPoint ground = from + (to - from) * t + MapPoint{std::cos(across_), std::sin(across_)} * aside;
        return Map::current->mapToScreen(ground) + Vec2{0, P_BEZ(t, rise).y};
    };
    const auto ribAt = [&](int segment) {
        // The wing shrinks with the cube: 30 at segment 2, 3.75 at segment 9, and 0 at segment 16.
        const double wing =
            kWidestWing * std::pow(static_cast<double>(kSegments - segment) / (kSegments - kFirstSegment), 3);
        return Rib{pointAt(segment, wing), pointAt(std::min<double>(segment + 0.5, kSegments), 0),
                   pointAt(segment, -wing)};
    };

    arc_->clear();
    Rib last = ribAt(kFirstSegment);
    for (int segment = kFirstSegment + 1; segment <= kSegments; ++segment) {
        const Rib rib = ribAt(segment);
        // The first band, at segment 3, gets a sixth of the full opacity; from segment 8 on it is
        // whole.
        const engine::Color color = white(kArcOpacity * std::min(1.0, (segment - kFirstSegment) / kFadeInSegments));
        if (segment < kSegments) {
            arc_->fillPolygon({rib.left, rib.center, rib.right, last.right, last.center, last.left}, color);
        } else {
            // The last rib has no width, so its three points fall together and one is enough.
            arc_->fillPolygon({rib.center, last.right, last.center, last.left}, color);
        }
        last = rib;
    }
    Looper::startLoop(this, &AimArc::drawPulse);
}

void AimArc::drawPulse() {
    // It widens in the first half of a round, and fades in the second.
    const double phase = 2.0 * radiusStep_ / kPulseSteps;
    radiusStep_ = (radiusStep_ + 1) % kPulseSteps;
    const Vec2 center = Map::current->mapToScreen(target_);
    pulse_->clear();
    // Step 15 gives phase 1, the full radius at full strength; step 24 gives 1.6, the same radius
    // at 0.16 opacity.
    pulse_->fillPolygon(ellipse(center, std::lerp(kInnerRadius, kOuterRadius, std::min(phase, 1.0)), across_),
                        white(kPulseOpacity * std::min(2 - phase, 1.0)));
    pulse_->fillPolygon(ellipse(center, kInnerRadius, across_), white(kInnerOpacity));
}

void AimArc::clear() {
    Looper::clearLoop(this);
    arc_->clear();
    pulse_->clear();
}
