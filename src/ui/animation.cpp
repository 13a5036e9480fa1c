/*
 * Steps a sprite through the frames that a JSON file lists for each named action. Loading fills
 * the frame table and the drawing values; from then on each tick of the frame loop makes one step,
 * which either uses up a waiting step or moves to the next frame. The loop is started or stopped
 * only when a looper or an action is set, by the number of frames known at that moment, so the
 * file should be loaded first. Every change of frame, scale or mirroring ends in the same placing
 * of the sprite.
 */
#include "ui/animation.h"

#include "base/error.h"
#include "runtime/conf_parser.h"
#include "runtime/json_parser.h"
#include "runtime/random.h"
#include "runtime/resources.h"

namespace {

const std::string kFolder = "res/animation/";
constexpr int kLoopFrame = 1;

}

void Animation::setUp() {
    Node::setUp();
    setCascade(true);
    picture_ = add<engine::Sprite>();
}

void Animation::onExit() {
    // The looper is kept here, so a later setAction can start the loop again; cleanup is what lets
    // go of it.
    stopLoop();
}

void Animation::onCleanup() {
    stopLoop();
    looper_ = nullptr;
    actionOverFunc_ = {};
}

void Animation::loadTexture(const std::string& texture) {
    const auto index = JsonParser::parse(kFolder + "texture_packed_map.json");
    const std::string sheet = index ? (*index)[texture].text() : "";
    if (sheet.empty()) return;
    engine::FrameCache::addSheet(Resources::getFinalRes(kFolder + sheet + "_sprites.plist"),
                                 Resources::getFinalRes(kFolder + sheet + "_texture.png"));
}

void Animation::load(const std::string& name) {
    const auto document = JsonParser::parse(kFolder + "data_" + name + ".json");
    if (!document) fail("there is no animation '{}'", name);
    const Value& file = *document;

    animationName = name;
    frameStack_.clear();
    for (const auto& [action, frames] : file["actions"].members()) {
        for (const Value& frame : frames.items()) {
            const std::string picture = frame["pic"].text();
            if (!engine::FrameCache::find(picture)) loadTexture(picture);
            // The entry for an action is made by its first frame, so an action with an empty frame
            // list is not in the table at all and counts 0 frames.
            frameStack_[action].push_back(
                {engine::loadPicture("#" + picture), {frame["offset"]["x"].number(), frame["offset"]["y"].number()}});
        }
    }
    sizeStack_ = file["actionSize"];
    frameSkip_ = static_cast<int>(file["frameSkip"].integer());
    offset_ = {file["xoffset"].number(), file["yoffset"].number()};
    radius = file["radius"].isNumber() ? std::optional(file["radius"].number()) : std::nullopt;
    config = ConfParser::parse(file["config"].text());

    action_ = "idle";
    frame_ = 1;
    playCount_ = 0;
    mirror_ = false;
    drawScale_ = 1;
    innerScale_ = {1, 1};
    setFrame(action_, frame_);
}

void Animation::setLooper(FrameLooper& frameLooper) {
    stopLoop();
    looper_ = &frameLooper;
    updateLoop();
}

void Animation::updateLoop() {
    // An action with a single frame, or none, has nothing to step through and gets no ticks.
    if (looper_ && getTotalFrame() > 1) {
        looper_->startLoop(this, &Animation::onLoop);
    } else {
        stopLoop();
    }
}

void Animation::stopLoop() {
    if (looper_) looper_->stopLoop(this, &Animation::onLoop);
}

void Animation::onLoop(const Tick& tick) {
    if (tick.sharp > 0) playNext();
}

void Animation::setAction(const std::string& action, std::optional<int> loop, OnComplete onComplete, bool force) {
    // A lock wins even over `force`, and the completion passed with a refused call is not kept.
    if (actionLocked_ || (action == action_ && !force)) return;
    action_ = action;
    // Without a loop count this is 0, and playNext then never counts a round as the completing
    // one.
    actionLoop_ = loop.value_or(0);
    actionOverFunc_ = std::move(onComplete);
    playCount_ = 0;
    frame_ = 1;
    setFrame(action_, frame_);
    updateLoop();
}

void Animation::setLastFrameFreeze(int steps) {
    lastFrameFreeze_ = [steps] { return steps; };
}

void Animation::randomizeFrame() {
    // The lower bounds keep the range from turning round when the action has no frames or the skip
    // is 0. The picture on show stays as it is until a step changes the frame.
    frame_ = Unseeded::nextInt(1, std::max(1, getTotalFrame()));
    playCount_ = Unseeded::nextInt(0, std::max(0, frameSkip_ - 1));
}

void Animation::setFrame(const std::string& action, int frame) {
    const auto frames = frameStack_.find(action);
    // An unknown action or a number out of range leaves the previous picture standing.
    if (frames == frameStack_.end() || frame < 1 || frame > std::ssize(frames->second)) return;
    const Frame& shown = frames->second[frame - 1];
    frameOffset_ = shown.offset;
    picture_->setSpriteFrame(shown.picture);
    placePicture();
}

void Animation::playNext() {
    const int lastFrame = getTotalFrame();
    // Worked out before the step changes both values. With a skip of 2 and no freeze, the last
    // frame starts with playCount_ 2 and the round ends on the step that finds 1, one step before
    // the wrap to frame 1. With a skip of 0 the count never passes through 1 without a freeze, so
    // the round ends on the wrapping step itself.
    const bool endsRound = frame_ == lastFrame && playCount_ == (frameSkip_ == 0 ? 0 : 1);
    // The count goes down only at the end of a round and stops at 0, so the completion comes once:
    // a loop of 2 goes to 1, then to 0 and fires.
    const bool isComplete = endsRound && actionLoop_ > 0 && --actionLoop_ == 0;

    if (playCount_ > 0) {
        --playCount_;
    } else {
        frame_ = frame_ < lastFrame ? frame_ + 1 : kLoopFrame;
        setFrame(action_, frame_);
        playCount_ = frameSkip_ + (frame_ == lastFrame ? lastFrameFreeze_() : 0);
    }
    // Forgotten first, since it may set the next action with a completion of its own.
    if (isComplete) std::exchange(actionOverFunc_, {})(*this);
}

void Animation::setScale(double scale) {
    drawScale_ = scale;
    placePicture();
}

void Animation::setInnerScale(double scaleX, double scaleY) {
    innerScale_ = {scaleX, scaleY};
    placePicture();
}

void Animation::setMirror(bool mirror) {
    mirror_ = mirror;
    placePicture();
}

void Animation::setBlendFunc(engine::BlendFactor srcBlend, engine::BlendFactor dstBlend) {
    picture_->setBlend({srcBlend, dstBlend});
}

int Animation::getTotalFrame() const {
    const auto frames = frameStack_.find(action_);
    return frames == frameStack_.end() ? 0 : static_cast<int>(frames->second.size());
}

void Animation::placePicture() {
    // The sign goes into the position as well, so that the offsets are mirrored with the picture.
    // With offsets 10 and 4 on both axes, scale 2 and mirroring, x is 14 * -2 = -28 and y is (10 -
    // 4) * 2 = 12. The inner scale stretches the picture without moving it.
    const double scaleX = mirror_ ? -drawScale_ : drawScale_;
    picture_->setScaleX(scaleX * innerScale_.x);
    picture_->setScaleY(drawScale_ * innerScale_.y);
    picture_->setPosition((offset_.x + frameOffset_.x) * scaleX, (offset_.y - frameOffset_.y) * drawScale_);
}
