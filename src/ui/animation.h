#pragma once

#include "base/value.h"
#include "engine/sprite.h"
#include "runtime/frame_looper.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/// Plays the picture-by-picture actions of "res/animation/data_<name>.json": the light kind of animation, for icons,
/// weather and weapons. It shows a still picture until it is given a frame loop.
class Animation : public engine::Node {
public:
    using OnComplete = Callback<void(Animation&)>;

    /// Loads the sheet that holds the picture, if the sheet index lists it.
    static void loadTexture(const std::string& texture);

    /// Shows frame 1 of "idle".
    void load(const std::string& name);
    /// The loop must outlive the animation's time in the scene.
    void setLooper(FrameLooper& frameLooper);

    /// An action loops for ever; `loop` only says after how many rounds `onComplete` is called.
    /// The current action is not restarted without `force`.
    void setAction(const std::string& action, std::optional<int> loop = {}, OnComplete onComplete = {},
                   bool force = false);
    void setActionLock(bool locked) { actionLocked_ = locked; }
    /// Extra steps on the last picture: a number, or a function that is asked each time.
    void setLastFrameFreeze(int steps);
    void setLastFrameFreeze(Callback<int()> steps) { lastFrameFreeze_ = std::move(steps); }
    /// Goes on from a random point of the action.
    void randomizeFrame();
    /// Shows a frame, counted from 1, without changing where the action stands.
    void setFrame(const std::string& action, int frame);
    /// One step.
    void playNext();

    /// The scale of the picture, not of the node.
    void setScale(double scale) override;
    double getScale() const override { return drawScale_; }
    void rawSetScale(double scale) { Node::setScale(scale); }
    double rawGetScale() const { return Node::getScale(); }
    double rawGetScaleX() const { return getScaleX(); }
    double rawGetScaleY() const { return getScaleY(); }
    void setInnerScale(double scaleX, double scaleY);
    void setMirror(bool mirror);
    void setBlendFunc(engine::BlendFactor srcBlend, engine::BlendFactor dstBlend);

    const std::string& getAction() const { return action_; }
    int getFrame() const { return frame_; }
    /// The size record of the current action.
    const Value& getSize() const { return sizeStack_[action_]; }
    /// 0 for an action that the file lacks.
    int getTotalFrame() const;
    const Ref<engine::Sprite>& getPicture() const { return picture_; }

    std::string animationName;
    std::optional<double> radius;
    Value config;

protected:
    void setUp() override;
    void onExit() override;
    void onCleanup() override;

private:
    struct Frame {
        Ref<const engine::SpriteFrame> picture;
        /// y points down.
        engine::Vec2 offset;
    };

    void placePicture();
    void updateLoop();
    void stopLoop();
    void onLoop(const Tick& tick);

    Ref<engine::Sprite> picture_;
    std::map<std::string, std::vector<Frame>> frameStack_;
    Value sizeStack_;
    int frameSkip_ = 0;
    engine::Vec2 offset_;
    engine::Vec2 frameOffset_;

    std::string action_;
    int frame_ = 1;
    /// The steps left before the next picture.
    int playCount_ = 0;
    int actionLoop_ = 0;
    OnComplete actionOverFunc_;
    bool actionLocked_ = false;
    Callback<int()> lastFrameFreeze_;
    FrameLooper* looper_ = nullptr;

    double drawScale_ = 1;
    engine::Vec2 innerScale_{1, 1};
    bool mirror_ = false;
};
