// The signs that show the monsters' road: trains of dashes from an entrance, through the nodes, to a target.
#include "engine/geometry.h"
#include "runtime/geom_plane.h"
#include "ui/animation.h"
#include "view/td/frame_td.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

#include <cmath>

namespace {

/// One dash: how far behind the head its back and front ends are, and its opacity.
struct LineStep {
    // `min` is the larger number, as both count backwards from the head: with the head at 1050,
    // the first step covers 50 to 150 of the road.
    double min;
    double max;
    double opacity;
};

// Three pairs, each a fainter back half and a full front half of 100, with gaps of 200 between the
// pairs.
constexpr LineStep lineSteps[] = {
    {1000, 900, 150}, {900, 800, 255}, {600, 500, 150}, {500, 400, 255}, {200, 100, 150}, {100, 0, 255},
};

constexpr const char* kSignTask = "td_sign";
constexpr double kFramesPerSecond = 60;
// The share of the speed gap closed per sixtieth of a second is one in this number.
constexpr double kEasing = 5;
/// A displayed frame longer than a sixth of a second would make the easing overshoot; the distance still follows the
/// frame's whole length.
constexpr double kMostEasingScale = 10;
// The length that scale 1 stands for: a segment of 250 gets a vertical scale of 2.5.
constexpr double kDrawnLength = 100;
constexpr int kShadeBelow = 10000;

double distanceOf(MapPoint from, MapPoint to) {
    return std::hypot(to.x - from.x, to.y - from.y);
}

MapPoint towards(MapPoint from, MapPoint to, double distance, double length) {
    // Two points on the same spot give a length of 0, which must not divide.
    return length <= 0 ? from : from + (to - from) * (distance / length);
}

}

void FRAME_td::showSign(const MapEventRef& entry) {
    if (!entry) return;
    const MapEventList path = MapEventManager::findLinkTo(entry, "td-target", "td-node");
    if (path.empty()) return;
    auto sign = std::make_shared<TdSign>();
    sign->path = path;
    for (const MapEventRef& event : path) sign->points.push_back(MapEventManager::getEventCenter(event));
    for (std::size_t i = 1; i < sign->points.size(); ++i) {
        // There is one section fewer than points; section i is the leg from point i to point i +
        // 1.
        sign->sections.push_back(distanceOf(sign->points[i - 1], sign->points[i]));
    }
    signStack.push_back(sign);
    // One task moves all the signs, so a second sign must not add it again.
    if (!hasEnterFrame(kSignTask)) addEnterFrame(kSignTask, [this](double dt) { runSigns(dt); });
}

void FRAME_td::runSigns(double dt) {
    // A copy, because a sign that has run out erases itself from `signStack` during the loop.
    const auto snapshot = signStack;
    for (const auto& sign : snapshot) showSignLoop(sign, dt);
}

void FRAME_td::stopSign(const std::shared_ptr<TdSign>& sign) {
    for (const auto& line : std::exchange(sign->lines, {})) line->removeFromParent();
    std::erase(signStack, sign);
    if (signStack.empty()) removeEnterFrame(kSignTask);
}

void FRAME_td::advanceSign(TdSign& sign, double dt) {
    const double timeScale = dt * kFramesPerSecond;
    // At 60 frames a second the scale is 1 and a fifth of the gap closes. Speed is distance per
    // sixtieth of a second, so a frame twice as long moves the head twice as far.
    sign.speed += (sign.finalSpeed - sign.speed) / kEasing * std::min(timeScale, kMostEasingScale);
    sign.distance += sign.speed * timeScale;
}

void FRAME_td::showSignLoop(const std::shared_ptr<TdSign>& sign, double dt) {
    advanceSign(*sign, dt);
    // The dashes are not moved but built anew, since their shape changes at the corners of the
    // road.
    for (const auto& line : std::exchange(sign->lines, {})) line->removeFromParent();
    bool drawn = false;
    for (const LineStep& step : lineSteps) {
        // A dash that has not come out yet has both ends held at 0. It yields the entrance twice,
        // a segment without length, and so still counts as drawn.
        const double from = std::max(0.0, sign->distance - step.min);
        const double to = std::max(0.0, sign->distance - step.max);
        const std::vector<MapPoint> polyline = getPathSection(sign->points, sign->sections, from, to);
        // No points come back once the dash's back end has reached the end of the road.
        if (polyline.size() < 2) continue;
        drawn = true;
        for (std::size_t i = 1; i < polyline.size(); ++i)
            drawSegment(*sign, polyline[i - 1], polyline[i], step.opacity);
    }
    // The last dash trails by 1000, so on a road of 2000 the sign ends when the head's distance
    // reaches 3000.
    if (!drawn) stopSign(sign);
}

void FRAME_td::drawSegment(TdSign& sign, MapPoint from, MapPoint to, double opacity) {
    const Ref<Map> map = Map::current.lock();
    // Length and angle are taken after the conversion, because the line is stretched and turned in
    // drawing coordinates.
    const MapPoint p = map->mapToDraw(from);
    const MapPoint q = map->mapToDraw(to);
    const MapPoint middle = (p + q) / 2;
    const double length = distanceOf(p, q);
    const double degrees = engine::toDegrees(std::atan2(q.y - p.y, q.x - p.x));
    for (const auto& [name, below] : {std::pair{"td_line_1", 0}, std::pair{"td_line_2", kShadeBelow}}) {
        const auto line = make<Animation>();
        line->load(name);
        line->setBlendFunc(engine::BlendFactor::DstColor, engine::BlendFactor::One);
        line->setLooper(MapFrameManager::core());
        line->setOpacity(opacity);
        // A segment that runs along the x axis has an angle of 0 and is turned by 90, as the
        // image's length lies along its vertical, which `setScaleY` stretches.
        line->setRotation(90 + degrees);
        line->setScaleY(length / kDrawnLength);
        line->setPosition(middle.x, -middle.y);
        line->setDepth(depthAt(middle.y) - below);
        map->highLayer->addChild(line);
        sign.lines.push_back(line);
    }
}

// Cuts the stretch between two distances out of the road, keeping the corners. With sections of
// 100 and 100, 50 to 150 gives three points: the middle of the first leg, the corner and the
// middle of the second.
std::vector<MapPoint> FRAME_td::getPathSection(const std::vector<MapPoint>& path, const std::vector<double>& sections,
                                               double from, double to) {
    std::vector<MapPoint> points;
    bool open = false;
    double s0 = 0;
    for (std::size_t leg = 0; leg < sections.size(); ++leg) {
        const double s1 = s0 + sections[leg];
        // A start exactly on a corner belongs to the next leg, and a leg of length 0 never opens
        // the stretch.
        if (!open && s0 <= from && from < s1) {
            points.push_back(towards(path[leg], path[leg + 1], from - s0, sections[leg]));
            open = true;
        }
        if (open) {
            if (s1 < to) {
                points.push_back(path[leg + 1]);
            } else {
                points.push_back(towards(path[leg], path[leg + 1], to - s0, sections[leg]));
                return points;
            }
        }
        s0 = s1;
    }
    // The front end is past the road, so the stretch stops at the last point.
    if (open) points.push_back(getPathPosition(path, to));
    return points;
}

// Uses up the distance leg by leg; one beyond the road gives its last point, and an empty path a
// default point.
MapPoint FRAME_td::getPathPosition(const std::vector<MapPoint>& path, double distance) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const double length = distanceOf(path[i], path[i + 1]);
        if (distance < length) return towards(path[i], path[i + 1], distance, length);
        distance -= length;
    }
    return path.empty() ? MapPoint{} : path.back();
}
