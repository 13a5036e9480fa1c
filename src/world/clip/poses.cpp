/*
 * Plays ranges of an action's frames on a unit in four ways: looping, run once and held, run once
 * with callbacks, and turning. A start method fills its optional and then registers a tick with
 * MapFrameManager. The tick advances the Range, writes the frame to the unit, and calls the
 * matching stop once the pose is over or the unit has gone. The state has to be filled before the
 * loop starts, since the ticks read it with value(). The start methods dereference the unit, so
 * callers check first that it exists.
 */
#include "world/clip/poses.h"

#include "world/clip/clip_on_map.h"
#include "world/map/map_frame_manager.h"

Poses::Range::Range(const ClipOnMap& unit, const std::string& asked, int first, int last)
    : action(unit.getMappedAction(asked)), first(first), last(last), frame(first), counter(unit.getPlaySkip(asked)),
      angle(unit.angle) {}

// The counter runs down before the frame moves: with a hold of 2, a frame stays for two waiting
// ticks and is replaced on the third. After `last` comes `first` again, so 2 to 4 gives 2, 3, 4,
// 2.
bool Poses::Range::step(double hold) {
    if (counter > 0) {
        --counter;
        return false;
    }
    frame = frame < last ? frame + 1 : first;
    counter = hold;
    return true;
}

void Poses::Range::show(ClipOnMap& unit) const {
    unit.setFrame(action, unit.getDirection(), frame);
}

Poses::Held Poses::hold(const std::string& action, int first, int last, std::optional<double> lasting) const {
    Held held{Range(*unit_.clip(), action, first, last)};
    // Without `lasting` there is no end frame, and the pose runs until it is stopped.
    if (lasting) held.endFrame = MapFrameManager::getFrame() + *lasting;
    return held;
}

/// One tick of a pose that holds the facing; false when it is over.
bool Poses::keepHolding(Held& held, bool repeats) const {
    const auto unit = unit_.clip();
    if (!unit) return false;
    Range& range = held.range;
    // A freeze no longer steps once it is on `last`, where step() would wrap to `first`; a loop
    // goes on.
    if (repeats || range.frame < range.last) range.step(unit->getPlaySkip(range.action));
    unit->angle = range.angle;
    range.show(*unit);
    // Tested after the frame is shown, so even a `lasting` of 0 shows for one tick.
    return !held.endFrame || MapFrameManager::getFrame() < *held.endFrame;
}

void Poses::loopAction(const std::string& action, int first, int last, std::optional<double> lasting) {
    loop_ = hold(action, first, last, lasting);
    MapFrameManager::startLoop(this, &Poses::loopTick);
}

void Poses::loopTick() {
    if (!keepHolding(loop_.value(), true)) loopActionStop();
}

void Poses::loopActionStop() {
    loop_.reset();
    MapFrameManager::stopLoop(this, &Poses::loopTick);
}

void Poses::freezeAction(const std::string& action, int first, int last, std::optional<double> lasting) {
    freeze_ = hold(action, first, last, lasting);
    MapFrameManager::startLoop(this, &Poses::freezeTick);
}

void Poses::freezeTick() {
    if (!keepHolding(freeze_.value(), false)) freezeActionStop();
}

void Poses::freezeActionStop() {
    freeze_.reset();
    MapFrameManager::stopLoop(this, &Poses::freezeTick);
}

void Poses::partAction(const std::string& action, int first, int last, std::optional<double> playSkip,
                       const Callback<void(int)>& onFrame, const Callback<void()>& onComplete) {
    Range range(*unit_.clip(), action, first, last);
    range.counter = playSkip.value_or(range.counter);
    part_ = Part{range, range.counter, onFrame, onComplete};
    MapFrameManager::startLoop(this, &Poses::partTick);
    // Called last, when the pose is fully set up, so that the callback can already stop or replace
    // it.
    onFrame(first);
}

void Poses::partTick() {
    const auto unit = unit_.clip();
    if (!unit) return partActionStop();
    Part& part = part_.value();
    // The last frame gets its full hold before the end: frames 0 to 2 with a skip of 1 complete on
    // the sixth tick.
    if (part.range.counter <= 0 && part.range.frame == part.range.last) {
        // Copied because partActionStop() destroys the Part that holds it. Stopping first lets the
        // callback start a new part.
        const auto onComplete = part.onComplete;
        partActionStop();
        return onComplete();
    }
    if (part.range.step(part.playSkip)) part.onFrame(part.range.frame);
    // The callback may have stopped or replaced the pose.
    if (part_) part_->range.show(*unit);
}

void Poses::partActionStop() {
    part_.reset();
    MapFrameManager::stopLoop(this, &Poses::partTick);
}

void Poses::whirlwind(const std::string& action, double frames, int first, int last, double turn) {
    whirl_ = Whirl{Range(*unit_.clip(), action, first, last), turn, frames};
    MapFrameManager::startLoop(this, &Poses::whirlTick);
}

void Poses::whirlTick(const Tick& tick) {
    const auto unit = unit_.clip();
    if (!unit) return whirlwindStop();
    Whirl& whirl = whirl_.value();
    whirl.range.step(unit->getPlaySkip(whirl.range.action));
    // The turn adds up in the range's own angle, so whatever else turned the unit since the last
    // tick is overwritten.
    unit->angle = whirl.range.angle += whirl.turn;
    whirl.range.show(*unit);
    whirl.framesLeft -= tick.passed;
    if (whirl.framesLeft <= 0) whirlwindStop();
}

void Poses::whirlwindStop() {
    whirl_.reset();
    MapFrameManager::stopLoop(this, &Poses::whirlTick);
}
