// A clip's actions, frames and clock.
#include "runtime/math_util.h"
#include "runtime/random.h"
#include "world/clip/clip.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>
#include <cmath>

namespace {

// A clip on its own clock goes at most this many map frames forward in one update; what a longer
// stall leaves over is dropped, not caught up.
constexpr double kMostStepsInATick = 5;
const std::string kIdle = "idle";

/// An action that is drawn in fewer directions shows its last one.
const std::vector<Model::Frame>& framesFacing(const Model::Sheets& sheets, Facing direction) {
    // `sheets` must hold at least one direction, since the limit is its size less one. With three
    // of them, a `d` of 4 takes the one at index 2.
    return sheets[std::min<std::size_t>(direction.d, sheets.size() - 1)];
}

std::optional<double> holdIn(const std::map<std::string, double, std::less<>>& holds, const std::string& action) {
    const auto found = holds.find(action);
    return found != holds.end() ? std::optional(found->second) : std::nullopt;
}

}

const Clip::Played& Clip::played() const {
    // The holds are copies, so a change in `actionSkip_` or `lastFrame_` shows only once the model
    // or the action changes or `isKnown` is cleared.
    if (!played_.isKnown || played_.model != model || played_.action != action) {
        played_ = {.model = model,
                   .action = action,
                   .sheets = model ? model->sheets(action) : nullptr,
                   .steps = model ? model->steps(action) : nullptr,
                   .hold = holdIn(actionSkip_, action),
                   .lastHold = holdIn(lastFrame_, action),
                   .isKnown = true};
    }
    return played_;
}

bool Clip::hasAction(const std::string& name) const {
    return model && model->sheets(name);
}

std::string Clip::playable(const std::string& name) const {
    return model && (model->sheets(name) || model->steps(name)) ? name : kIdle;
}

/// The frames of the action's first direction, or of "idle" if there is no such action.
int Clip::playableFrames(const std::string& name) const {
    if (!model) return 0;
    if (const auto* steps = model->steps(name)) return static_cast<int>(steps->size());
    const Model::Sheets* sheets = model->sheets(playable(name));
    return sheets ? static_cast<int>(sheets->front().size()) : 0;
}

void Clip::setMappedAction(const std::string& name, const std::string& replacement) {
    mappedAction[name] = replacement;
}

void Clip::removeMappedAction(const std::string& name) {
    mappedAction.erase(name);
}

std::string Clip::getMappedAction(const std::string& name) const {
    // Mappings are not chained: with "walk" mapped to "run" and "run" to "dash", "walk" gives
    // "run". A replacement that `hasAction` denies is ignored.
    const auto mapping = mappedAction.find(name);
    return mapping != mappedAction.end() && hasAction(mapping->second) ? mapping->second : name;
}

// Only the picture changes at once. `action` follows with the next `setAction`, which plays this
// one whatever name it is given, until an empty name lifts it.
void Clip::setFixedAction(const std::string& name) {
    fixedAction = name;
    forceAction(name);
}

void Clip::setAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                     std::optional<double> startFrame) {
    const std::string chosen = playable(fixedAction.empty() ? getMappedAction(name) : fixedAction);
    // The count of the action that ends decides whether a frame is held as a last one: battle timing rests on that.
    const int earlierCount = getTotalFrame();
    // The same action without a count keeps its frame and its hold, so setting it again and again
    // does not start it over.
    if (chosen != action || loop) {
        frame = 1;
        playCount = getPlaySkip(chosen, earlierCount == 1);
    }
    if (startFrame) {
        frame = static_cast<int>(std::floor(*startFrame));
        playCount = getPlaySkip(chosen, frame == earlierCount);
    }
    action = chosen;
    actionLoop = loop;
    actionOverFunc_ = std::move(onOver);
    setFrame(action, getDirection(), std::min(earlierCount, frame));
}

void Clip::playOnce(const std::string& name, const std::string& next) {
    setAction(name, 1, [next](Clip& clip) { clip.setAction(next); });
}

void Clip::setOverFunc(OnOver onOver) {
    actionLoop = 1;
    actionOverFunc_ = std::move(onOver);
}

// `action`, the plays left and the hold are not touched, so the next advance draws `action` again.
// An angle or a frame given here stays, though.
void Clip::forceAction(const std::string& name, std::optional<int> newFrame, std::optional<double> newAngle) {
    angle = newAngle.value_or(angle);
    frame = newFrame.value_or(frame);
    const Facing direction = getDirection();
    setFrame(name.empty() ? action : name, direction, std::min(frame, getTotalFrame(direction)));
}

ClipFrame Clip::transFrame(const std::string& name, Facing direction, int index) const {
    const auto* steps = name == action ? played().steps : model ? model->steps(name) : nullptr;
    if (!steps || steps->empty()) return {name, direction, index};
    // Frames count from 1, and an index beyond either end takes the nearest step: 9 in a list of
    // four gives the fourth.
    const Model::Step& step = (*steps)[std::clamp(index, 1, static_cast<int>(steps->size())) - 1];
    return {step.action, direction, step.frame};
}

ClipFrame Clip::setFrame(const std::string& name, Facing direction, int index) {
    ClipFrame shown = transFrame(name, direction, index);
    // Undrawn, the frame still counts for the action's timing, but its picture and what is placed by it are not shown.
    if (!Map::isDrawn) return shown;
    const bool isPlayed = shown.action == action;
    if (const auto* sheets = isPlayed ? played().sheets : model ? model->sheets(shown.action) : nullptr)
        showPicture(*sheets, direction, shown.frame);
    setBmpX();
    setBmpY();
    return shown;
}

void Clip::showPicture(const Model::Sheets& sheets, Facing direction, int index) {
    const auto& frames = framesFacing(sheets, direction);
    // A frame out of range or without a picture hides the sprite and leaves `shownBox_` empty, so
    // that the picture before it does not linger.
    const bool exists = index >= 1 && index <= static_cast<int>(frames.size()) && frames[index - 1].picture;
    bmp->setVisible(exists);
    shownBox_.reset();
    if (!exists) return;
    const Model::Frame& shown = frames[index - 1];
    shownBox_ = shown.box;
    bmp->setSpriteFrame(shown.picture);
    bmp->setScaleX(scale * exScale * direction.scale);
    // The anchor is the clip's origin as a share of the picture, and the box's y counts downwards.
    // A box at (-20, -50) of 40 by 60 gives (0.5, 0.17): half across, and 10 above the lower edge.
    bmp->setAnchor({-shown.box.x / shown.box.width, 1 + shown.box.y / shown.box.height});
}

int Clip::getNextFrame(Facing direction) {
    const int total = getTotalFrame(direction);
    // With 8 frames and a `loopFrame` of 3 the frames run 7, 8, 3, 4. A `loopFrame` beyond the end
    // stays on the last one.
    frame = frame < total ? frame + 1 : std::min(total, loopFrame);
    return frame;
}

void Clip::randomizeFrame() {
    frame = static_cast<int>(Unseeded::next() * getTotalFrame()) + 1;
    playCount = std::floor(Unseeded::next() * getPlaySkip());
}

int Clip::getTotalDirection() const {
    const Played& now = played();
    // A step may borrow its frame from another action, so the number of directions is that of the
    // action behind the current step and can change from step to step.
    const auto* sheets =
        now.steps && !now.steps->empty() ? model->sheets(transFrame(action, {}, frame).action) : now.sheets;
    return sheets ? static_cast<int>(sheets->size()) : 0;
}

int Clip::getTotalFrame(std::optional<Facing> direction) const {
    const Played& now = played();
    if (now.steps) return static_cast<int>(now.steps->size());
    return now.sheets ? static_cast<int>(framesFacing(*now.sheets, direction ? *direction : getDirection()).size()) : 0;
}

int Clip::getFrameCount(const std::string& name) const {
    return model ? playableFrames(name) - 1 : 1;
}

double Clip::getPlaySkip(const std::string& name, bool isLast) const {
    // The hold of the last frame goes before that of the action, and that before `playSkip`. A
    // hold counts the map frames added to a frame's first: with 3, a frame stays for 4.
    if (name.empty() || name == action) {
        const Played& now = played();
        return isLast && now.lastHold ? *now.lastHold : now.hold.value_or(playSkip);
    }
    if (const auto hold = holdIn(lastFrame_, name); isLast && hold) return *hold;
    return holdIn(actionSkip_, name).value_or(playSkip);
}

double Clip::getActionTotalFrameTime(const std::string& name) const {
    if (!model) return 0;
    const std::string played = playable(getMappedAction(name));
    // The last frame adds its hold alone. With 8 frames, a hold of 3 and a last hold of 5 that is
    // 7 * 4 + 5 = 33 map frames.
    return (playableFrames(played) - 1) * (getPlaySkip(played) + 1) + getPlaySkip(played, true);
}

double Clip::getFrameByFrameTime(const std::string& name, double time) const {
    if (!model) return 1;
    const std::string played = playable(getMappedAction(name));
    // The reverse of `getActionTotalFrameTime`: with those holds, 33 map frames give (33 - 5) / 4
    // = 7. The result is neither rounded nor kept in range.
    return (time - getPlaySkip(played, true)) / (getPlaySkip(played) + 1);
}

double Clip::getActionHeight(const std::string& name) const {
    const auto* sheets = model ? model->sheets(name) : nullptr;
    if (!sheets) return height;
    std::vector<double> heights;
    for (const auto& direction : *sheets) {
        for (const Model::Frame& shown : direction) heights.push_back(shown.box.height);
    }
    return std::floor(average::arithmetic(heights) * scale);
}

void Clip::playLoop(const Tick& tick) {
    // A callback within a step may clean the clip up, so this is asked again before each step.
    for (int step = 0; step < tick.sharp && !isCleanedUp(); ++step) playNext();
    if (autoRotate_ != 0) setRotation(getRotation() + autoRotate_ * tick.passed);
}

void Clip::playNext() {
    if (syncFrame) {
        // Taken from the map's clock, the count reaches 0 on the same map frame for all
        // synchronised clips of equal hold: with 4, on frames 3, 7 and 11. The least of 1 keeps
        // `fmod` from a divisor of 0.
        const double hold = std::max(1.0, getPlaySkip());
        playCount = hold - 1 - std::fmod(MapFrameManager::getAbsFrame(), hold);
    }
    if (playCount > 0) {
        --playCount;
    } else if (advanceFrame() && actionOverFunc_) {
        // The advance has already drawn the frame that follows, so an action set by the callback
        // replaces it at once.
        actionOverFunc_(*this);
        actionOverFunc_ = nullptr;
    }
}

/// True if that ended the last play.
bool Clip::advanceFrame() {
    const Facing direction = getDirection();
    const int total = getTotalFrame(direction);
    if (total == 0) return false;
    // Asked before the frame moves on, so the last frame has had its full hold. Of two plays the
    // first end leaves 1 and the second 0, which is over; from then on the action goes round
    // without ending again.
    const bool isOver = actionLoop.value_or(0) > 0 && frame == total && --*actionLoop == 0;
    if (syncFrame) {
        frame = static_cast<int>(std::ceil(MapFrameManager::getAbsFrame() / std::max(1.0, getPlaySkip()))) % total + 1;
    } else {
        getNextFrame(direction);
    }
    setFrame(action, direction, frame);
    // Added, not assigned, so that a fractional hold carries its rest: with 1.5 the count ends at
    // -0.5, and frames stay for 3 and 2 map frames in turn.
    playCount += getPlaySkip(action, frame == total);
    return isOver;
}

void Clip::startPlay() {
    MapFrameManager::startLoop(this, &Clip::playLoop);
}

void Clip::stopPlay() {
    MapFrameManager::stopLoop(this, &Clip::playLoop);
}

void Clip::playPause() {
    paused = true;
    stopPlay();
}

void Clip::playResume() {
    paused = false;
    // A clip on its own clock stays out of the map's loop, or both would drive it.
    if (!isSelfUpdate) startPlay();
}

void Clip::selfUpdate() {
    stopPlay();
    updateFrame_ = 0;
    isSelfUpdate = true;
    setUpdate([this](double seconds) {
        if (selfUpdateFreeze) return;
        const double before = updateFrame_;
        const double passed = std::min(FrameLooper::kFramesPerSecond * seconds, kMostStepsInATick);
        updateFrame_ += passed;
        // Whole frames crossed, with the fraction kept for later: from 2.7 to 3.2 is one step,
        // from 3.2 to 3.7 none.
        const int sharp = static_cast<int>(std::floor(updateFrame_) - std::floor(before));
        playLoop({.frame = updateFrame_, .passed = passed, .sharp = sharp, .seconds = seconds});
    });
}
