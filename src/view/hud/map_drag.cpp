/*
 * Turns touches into scrolling of the current map, which must exist throughout. A press records
 * the view and starts sampling speed each frame, moves past a threshold drag the view, and the
 * release either reports a tap or starts a glide from the last sampled speed and angle.
 */
#include "view/hud/map_drag.h"

#include "runtime/notify.h"
#include "world/map/map.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr double kDragThreshold = 20;
constexpr double kSpeedSmoothing = 0.5;
constexpr double kInertia = 0.9;
constexpr const char* kSampleTask = "map_drag_test_speed";
constexpr const char* kGlideTask = "map_inertial_scroll";

void moveView(MapPoint point) {
    const Ref<Map> map = Map::current.lock();
    map->scrollTo(point.x, point.y);
    // Uses the position the map holds after scrolling, not the one asked for.
    map->setFov(map->x, map->y);
}

}

void MapDrag::onMapTouch(TouchPhase phase, Vec2 point) {
    if (phase == TouchPhase::Began) return press(point);
    if (phase == TouchPhase::Moved) return slide(point);
    removeEnterFrame(kSampleTask);
    if (!drag_.dragging) return notify::dispatch(kMapTap, point);
    addEnterFrame(kGlideTask, [this] { glide(); });
}

void MapDrag::stopMapScroll() {
    removeEnterFrame(kGlideTask);
}

void MapDrag::press(Vec2 point) {
    stopMapScroll();
    const MapPoint view{Map::current->x, Map::current->y};
    drag_ = {.start = point, .startMap = view, .pre = view, .current = view};
    addEnterFrame(kSampleTask, [this] { sampleSpeed(); });
}

void MapDrag::slide(Vec2 point) {
    if (std::hypot(point.x - drag_.start.x, point.y - drag_.start.y) > kDragThreshold) drag_.dragging = true;
    if (!drag_.dragging) return;
    const MapPoint offset = Map::current->screenToMap(drag_.start, true) - Map::current->screenToMap(point, true);
    drag_.current = drag_.startMap + offset;
    // Seeds speed and direction, so a flick released before the next sample still glides.
    if (drag_.speed == 0) {
        drag_.speed = std::hypot(offset.x, offset.y);
        drag_.angle = std::atan2(offset.y, offset.x);
    }
    moveView(drag_.current);
}

void MapDrag::sampleSpeed() {
    const MapPoint step = drag_.current - drag_.pre;
    const double distance = std::hypot(step.x, step.y);
    // Averages with the newest step: speed 10 and a step of 20 give 15. A finger held still halves
    // the speed each frame, so a late release barely glides.
    drag_.speed = drag_.speed == 0 ? distance : std::lerp(drag_.speed, distance, kSpeedSmoothing);
    if (distance > 0) drag_.angle = std::atan2(step.y, step.x);
    drag_.pre = drag_.current;
}

void MapDrag::glide() {
    drag_.speed *= kInertia;
    drag_.allScrolled += drag_.speed;
    // Measured from the release point, which stays fixed. A speed of 20 carries the view about 171
    // pixels in 29 frames.
    moveView(drag_.current + MapPoint{std::cos(drag_.angle), std::sin(drag_.angle)} * drag_.allScrolled);
    if (drag_.speed < 1) stopMapScroll();
}
