/*
 * Passes calls on to one shared frame looper, which outlives the maps that are bound to it in
 * turn. Starting and stopping work needs a bound map, while pausing, stepping, modes, ratios and
 * readings reach the looper with or without one.
 */
#include "world/map/map_frame_manager.h"

#include "world/map/map.h"

namespace MapFrameManager {
namespace {

// Separate keys let one ratio change without the other: 0.5 here and 2 below multiply to 1, and
// clearing the second leaves 0.5.
constexpr std::string_view kSlowMotion = "normal";
constexpr std::string_view kFastForward = "super";

// Tested only for whether a map is bound; no call goes through it.
Weak<Map> boundMap;

}

FrameLooper& core() {
    static FrameLooper looper;
    return looper;
}

void setMap(Map& map) {
    boundMap = weakOf(&map);
    core().setOwner(&map);
}

void clearWithMap() {
    // Unbound first, so that nothing run during the clear could start new work through these
    // functions.
    boundMap.reset();
    core().clear();
}

void clear() {
    core().setMode(FrameLooper::MODE::NORMAL);
    core().clear();
}

void setMode(FrameLooper::MODE mode) {
    core().setMode(mode);
}

void next() {
    core().next();
}

void pause(std::string_view tag) {
    core().pause(tag);
}

void resume(std::string_view tag) {
    core().resume(tag);
}

LoopId startLoop(LoopOwner owner, const LoopFunction& function) {
    return boundMap ? core().startLoop(owner, function) : LoopId();
}

void stopLoop(LoopOwner owner, const LoopFunction& function) {
    if (boundMap) core().stopLoop(owner, function);
}

void stopLoop(LoopId id) {
    if (boundMap) core().stopLoop(id);
}

void clearLoop(LoopOwner owner) {
    if (boundMap) core().clearLoop(owner);
}

TweenId tween(double frames, TweenValues from, TweenValues to, std::string_view easing, Callback<void()> onComplete,
              OnTweenUpdate onUpdate) {
    // Without a map both callbacks are dropped uncalled, so nothing may rely on onComplete coming.
    if (!boundMap) return {};
    return core().tween(frames, std::move(from), std::move(to), easing, std::move(onComplete), std::move(onUpdate));
}

void stopTween(TweenId id) {
    if (boundMap) core().stopTween(id);
}

TimeoutId setTimeout(Callback<void()> function, double frames, engine::Node* node) {
    return boundMap ? core().setTimeout(std::move(function), frames, node) : TimeoutId();
}

void clearTimeout(TimeoutId id) {
    if (boundMap) core().clearTimeout(id);
}

double getFrame() {
    return core().getFrame();
}

int getAbsFrame() {
    return core().getAbsFrame();
}

int getSecond() {
    return core().getSecond();
}

double getFrameSpeed() {
    return core().getFrameSpeed();
}

void setTimeRatio(double ratio) {
    core().setTimeRatio(kSlowMotion, ratio);
}

void setSuperTimeRatio(double ratio) {
    core().setTimeRatio(kFastForward, ratio);
}

void clearSuperTimeRatio() {
    core().clearTimeRatio(kFastForward);
}

void markTimeUsed() {
    core().markTimeUsed();
}

double getTimeUsed() {
    // Zero also stands for no measurement, and callers cannot tell the two apart.
    return core().getTimeUsed().value_or(0);
}

}
