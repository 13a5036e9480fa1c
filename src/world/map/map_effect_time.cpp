/*
 * Stops and slows the map's frame clock on behalf of tags. Freezes are a set of tags that hold one
 * shared pause, while bullet time keeps a speed per tag and eases the clock towards the slowest.
 * Timed ends run on the scene's clock and call the same removal functions that callers may use
 * earlier.
 */
#include "runtime/looper.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_effect_state.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>
#include <set>

namespace MapEffect {
namespace {

constexpr std::string_view kFreezePause = "MapEffect_freezeTime";
constexpr double kRetargetFrames = 5;

struct TimeState {
    std::set<std::string> freezes;
    std::map<std::string, double> speeds;
    double ratio = 1;
    TweenId ratioTween;
} clockState;

/// On the scene's clock, since the map's is standing or slowed.
void endAfter(double time, Callback<void()> end) {
    // A time of zero or less sets no timer.
    if (time > 0) Looper::setTimeout(std::move(end), time, detail::map().get());
}

void retarget(std::string_view easing) {
    // Starting from 1 means that tags can only slow the clock: 0.5 and 0.2 give 0.2, and 1.5 alone
    // gives 1.
    double target = 1;
    for (const auto& [tag, speed] : clockState.speeds) target = std::min(target, speed);
    Looper::stopTween(clockState.ratioTween);
    // Starts from the ratio reached so far, so a change in mid-tween causes no jump.
    clockState.ratioTween =
        Looper::tween(kRetargetFrames, clockState.ratio, target, easing, {}, [](const TweenValues& ratio) {
            clockState.ratio = ratio;
            MapFrameManager::setTimeRatio(ratio);
        });
}

}

void detail::clearTime() {
    // A tween left running would go on writing into the reset state.
    Looper::stopTween(clockState.ratioTween);
    clockState = {};
}

void freezeTime(const std::string& tag, double time) {
    clockState.freezes.insert(tag);
    endAfter(time, [tag] { clearFreezeTime(tag); });
    MapFrameManager::pause(kFreezePause);
}

void clearFreezeTime(const std::string& tag) {
    clockState.freezes.erase(tag);
    // One pause serves all tags, so it ends only with the last of them.
    if (clockState.freezes.empty()) MapFrameManager::resume(kFreezePause);
}

bool isFreezed() {
    return !clockState.freezes.empty();
}

void bulletTime(const std::string& tag, double speed, double time) {
    if (detail::isDisabled()) return;
    clockState.speeds[tag] = speed;
    endAfter(time, [tag] { removeBulletTime(tag); });
    retarget("outQuart");
}

void removeBulletTime(const std::string& tag) {
    clockState.speeds.erase(tag);
    retarget("inQuart");
}

void clearBulletTime() {
    clockState.speeds.clear();
}

}
