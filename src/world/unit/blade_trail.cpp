/*
 * Turns a weapon's swing between two frames into polygons that fade out on the map. `setSwing`
 * stores the arc, `makeBlade` samples the part of it that the last animation step covered and
 * joins neighbouring samples into polygons, and `fadeLoop` redraws these each tick until they
 * expire. The last sample of each band outlives its swing, so a following swing joins on without a
 * gap until `clearInfo` forgets it. The polygons' nodes belong to the map's layer, not to the
 * unit, and have to be removed one by one.
 */
#include "world/unit/blade_trail.h"

#include "engine/shape_node.h"
#include "runtime/color_util.h"
#include "runtime/geom_plane.h"
#include "runtime/math_util.h"
#include "runtime/random.h"
#include "ui/animation.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/avatar.h"
#include "world/unit/unit.h"

#include <cmath>
#include <numbers>

namespace {

using engine::Vec2;

// The look of one band; a piece's config can replace the colour under `colorKey`.
struct Band {
    const char* colorKey;
    engine::Color color;
    double leastWidth; ///< as a part of the radius
};
constexpr std::array<Band, 2> kBandLooks{{{"dark_color", {220, 220, 220}, 0.5}, {"hi_color", {240, 240, 240}, 0.2}}};
// The random part added to `leastWidth`, so the dark band varies from 0.5 upwards by at most 0.2.
constexpr double kWidthSpread = 0.2;
/// How much the outer edge trembles at the start of a swing.
constexpr double kTremble = 0.05;
constexpr double kTurn = 2 * std::numbers::pi;

/// With y up.
Vec2 tipOf(const AvatarVector& vector, double length) {
    // The vector's y runs down, so the sum is negated as a whole; that turns the sense of the
    // angle round as well.
    const double radians = engine::toRadians(vector.a);
    return {vector.x + std::cos(radians) * length, -(vector.y + std::sin(radians) * length)};
}

}

void BladeTrail::setSwing(const Animation& piece, const AvatarVector& from, const AvatarVector& to, Facing direction) {
    // For a positive height the length is negative, so `tipOf` steps from the piece's place
    // against the direction of its angle.
    const double length = -piece.getSize()["height"].number();
    const Vec2 center{(from.x + to.x) / 2, -(from.y + to.y) / 2};
    const Vec2 tip1 = tipOf(from, length * from.sy.value_or(100) / 100);
    // The end takes the mean of its own scale and the full length: an `sy` of 50 gives 0.75 of the
    // length here, but 0.5 at the start.
    const Vec2 tip2 = tipOf(to, length * (to.sy.value_or(100) / 100 + 1) / 2);

    // The centre is mirrored and scaled here, while angles and distances stay those of the
    // unmirrored model; `sample` applies facing and scale to them.
    Swing swing{.center = Vec2{center.x * direction.scale, center.y} * unit_->scale,
                .angle1 = GeomPlane::angle(center, tip1),
                .angle2 = GeomPlane::angle(center, tip2),
                .distance1 = GeomPlane::distance(center, tip1),
                .distance2 = GeomPlane::distance(center, tip2),
                .direction = direction};
    // The two ends alone do not tell which way round the swing goes. From 10 to 350 degrees, a
    // counterclockwise swing runs 340 degrees upwards; otherwise the start becomes 370 and the
    // swing runs 20 degrees down to 350.
    if (from.ccw) {
        swing.angle2 = swing.angle1 + MathUtil::floorMod(swing.angle2 - swing.angle1, kTurn);
    } else {
        swing.angle1 = swing.angle2 + MathUtil::floorMod(swing.angle1 - swing.angle2, kTurn);
    }
    for (int band = 0; band < kBands; ++band) {
        const std::string own = piece.config[kBandLooks[band].colorKey].text();
        swing.colors[band] = own.empty() ? kBandLooks[band].color : ColorUtil::getC3B(own);
    }
    avatarBlade_ = swing;
}

BladeTrail::Sample BladeTrail::sample(int band, int index, double tremble) const {
    const Swing& swing = *avatarBlade_;
    const double share = static_cast<double>(index) / BLADE_SAMPLING;
    // Only the last 0.55 of the arc is drawn: index 0 stands at 0.45 of the way, index 4 at 0.725
    // and index 8 at the end. The radius below uses the plain share and so goes through its whole
    // change.
    const double angle = (swing.angle2 - swing.angle1) * (share * BLADE_SCALE + 1 - BLADE_SCALE) + swing.angle1;
    const double radius = (swing.distance2 - swing.distance1) * share + swing.distance1;
    const Vec2 ray = Vec2{std::cos(angle) * swing.direction.scale, std::sin(angle)} * radius * unit_->scale;

    const double width = kBandLooks[band].leastWidth + kWidthSpread * Unseeded::next();
    Sample points{swing.center + ray * tremble};
    // The band widens from nothing along the swing. Index 0 has no inner point, as the band has no
    // width there yet.
    if (index > 0) points.inner = swing.center + ray * (1 - width * share);
    return points;
}

void BladeTrail::makeBlade() {
    const auto unit = unit_.lock();
    if (!avatarBlade_ || !unit->map) return;
    // `playCount` runs down from the hold, so the difference is the number of ticks that this
    // frame has been shown.
    const double hold = unit->getPlaySkip();
    const double done = hold - unit->playCount;
    if (done <= 0 || hold <= 0) return;
    const double before = (done - 1) / hold;
    // The sample at `before` was drawn by the previous step, so later steps begin one further on.
    // With a hold of 4, the first tick covers samples 0 to 2 and the second 3 and 4.
    const int first = static_cast<int>(std::floor(before * BLADE_SAMPLING)) + (before > 0 ? 1 : 0);
    const int last = static_cast<int>(std::floor(done / hold * BLADE_SAMPLING));

    std::vector<double> trembles;
    for (int index = first; index <= last; ++index) {
        // The tremble dies out along the swing: the factor lies within 0.95 and 1.05 at index 0
        // and is exactly 1 at index 8. It is drawn once per sample, before the bands, so that both
        // share one outer edge.
        const double reach = kTremble * (BLADE_SAMPLING - index) / BLADE_SAMPLING;
        trembles.push_back(1 - reach + 2 * reach * Unseeded::next());
    }
    for (int band = 0; band < kBands; ++band) {
        std::vector<std::vector<Vec2>> outlines;
        for (int index = first; index <= last; ++index) {
            const Sample now = sample(band, index, trembles[index - first]);
            const auto previous = std::exchange(preBladePts_[band], now);
            // The very first sample has nothing to join to and only serves as the start of the
            // next polygon.
            if (!previous) continue;
            // Goes round the quad from the new outer point over the inner ones to the old outer
            // point; where one inner point is missing it is a triangle.
            auto& outline = outlines.emplace_back(1, now.outer);
            if (now.inner) outline.push_back(*now.inner);
            if (previous->inner) outline.push_back(*previous->inner);
            outline.push_back(previous->outer);
        }
        for (std::size_t k = 0; k < outlines.size(); ++k) {
            // Older polygons of a step get the larger discount: of two, the first gets 0.5 and the
            // second 0, so the first is always half a tick paler.
            addBladePolygon({.points = outlines[k],
                             .band = band + 1,
                             .color = avatarBlade_->colors[band],
                             .discount = 1 - static_cast<double>(k + 1) / static_cast<double>(outlines.size())});
        }
    }
}

void BladeTrail::addBladePolygon(Polygon polygon) {
    // The loop runs just while there are polygons; starting it only on an empty queue keeps it
    // from being started twice.
    if (bladePolygons_.empty()) MapFrameManager::startLoop(this, &BladeTrail::fadeLoop);
    bladePolygons_.push_back(std::move(polygon));
}

void BladeTrail::fadeLoop() {
    const auto unit = unit_.lock();
    if (!unit || !unit->map) return clearPolygons();
    for (Polygon& polygon : bladePolygons_) {
        if (--polygon.count <= 0) continue;
        if (!polygon.node) polygon.node = unit->map->highLayer->add<engine::ShapeNode>();
        const double alpha = (polygon.count - polygon.discount) / BLADE_TIME;
        polygon.node->clear();
        polygon.node->fillPolygon(polygon.points, unit->getBladeColor(polygon.band, polygon.color, alpha));
        // The points are relative to the unit, so the trail moves along with it while it fades.
        polygon.node->setPosition(unit->getPosition());
        polygon.node->setDepth(unit->getDepth());
    }
    // All polygons start with the same count and join at the back, so the expired ones are always
    // at the front.
    while (!bladePolygons_.empty() && bladePolygons_.front().count <= 0) {
        bladePolygons_.front().node->removeFromParent();
        bladePolygons_.pop_front();
    }
    if (bladePolygons_.empty()) MapFrameManager::clearLoop(this);
}

void BladeTrail::clearInfo() {
    avatarBlade_.reset();
    preBladePts_ = {};
}

void BladeTrail::clearPolygons() {
    // The queue is emptied before the nodes go, so the next polygon finds it empty and starts the
    // loop anew.
    for (const Polygon& polygon : std::exchange(bladePolygons_, {})) {
        if (polygon.node) polygon.node->removeFromParent();
    }
    MapFrameManager::clearLoop(this);
}
