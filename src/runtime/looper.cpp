/*
 * Keeps one `FrameLooper` for the whole program and forwards to it, so that callers can start
 * loops, timeouts and tweens without passing a clock around. The ids returned here are that
 * clock's own, so they can be stopped here or through `core()` alike.
 */
#include "runtime/looper.h"

#include "runtime/log.h"

namespace Looper {

FrameLooper& core() {
    static auto* const clock = new FrameLooper(); // never destroyed: nodes call it until the very end
    return *clock;
}

void setMode(FrameLooper::MODE mode) {
    core().setMode(mode);
}

void setOwner(engine::Node* owner) {
    core().setOwner(owner);
}

void clear() {
    core().clear();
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

void setTimeRatio(double ratio) {
    // Sets only the ratio named "normal"; a ratio of another name is set through `core()`.
    core().setTimeRatio("normal", ratio);
}

LoopId startLoop(LoopOwner owner, const LoopFunction& function) {
    return core().startLoop(owner, function);
}

void stopLoop(LoopOwner owner, const LoopFunction& function) {
    core().stopLoop(owner, function);
}

void stopLoop(LoopId id) {
    core().stopLoop(id);
}

void clearLoop(LoopOwner owner) {
    core().clearLoop(owner);
}

TimeoutId setTimeout(Callback<void()> function, double frames, engine::Node* node) {
    return core().setTimeout(std::move(function), frames, node);
}

void clearTimeout(TimeoutId id) {
    core().clearTimeout(id);
}

TweenId tween(double frames, TweenValues from, TweenValues to, std::string_view easing, Callback<void()> onComplete,
              OnTweenUpdate onUpdate) {
    return core().tween(frames, std::move(from), std::move(to), easing, std::move(onComplete), std::move(onUpdate));
}

void stopTween(TweenId id) {
    core().stopTween(id);
}

int getSecond() {
    return core().getSecond();
}

double getFrame() {
    return core().getFrame();
}

double getFrameSpeed() {
    return core().getFrameSpeed();
}

void printFrameTime(int frameCount) {
    // The loop needs its own id to stop itself, but `startLoop` returns that only after the
    // function has been made, so both share it through this pointer.
    const auto id = std::make_shared<LoopId>();
    *id = startLoop(&core(), [id, frameCount, index = 0](const Tick& tick) mutable {
        Log::print("PrintFrameTime index:\t{}\tpassed:\t{}", index, tick.passed);
        // Compared before the increment: a `frameCount` of 2 prints the passes 0, 1 and 2, then
        // stops.
        if (index++ >= frameCount) stopLoop(*id);
    });
}

}
