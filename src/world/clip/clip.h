#pragma once

#include "base/callback.h"
#include "engine/sprite.h"
#include "runtime/event_listener.h"
#include "world/clip/model.h"

#include <map>
#include <optional>
#include <string>

struct Tick;

enum class CLIP_TYPE { NONE, MODEL, PIC, SPINE };

/// Which of an action's directions is shown, and whether it is mirrored.
struct Facing {
    int d = 0;     ///< from 0
    int scale = 1; ///< -1 for mirrored

    bool operator==(const Facing&) const = default;
};

/// A frame (from 1) of an action in a facing.
struct ClipFrame {
    std::string action;
    Facing direction;
    int frame = 1;
};

/// A point above the map, in map pixels.
struct SpacePoint {
    double x = 0;
    double y = 0;
    double z = 0;
};

/// The player of animated models, which every unit, effect, dropped item and projectile is. It shows one frame at a
/// time of its action in its facing, and steps on the map clock unless told to `selfUpdate`.
///
/// Times are map frames. A frame stays for its hold plus one. A subclass that extends an operation calls this one's.
class Clip : public engine::Node, public EventTarget {
public:
    using OnOver = Callback<void(Clip&)>;

    static constexpr int kLowLayer = 0;
    static constexpr int kBaseLayer = 1;
    static constexpr int kHighLayer = 2;

    // ---- The model cache

    static void clear();
    static Ref<const Model> loadModel(const std::string& modelName);
    /// The name of a sprite frame. Direction and frame count from 1.
    static std::string getModelSnapShot(const std::string& modelName, const std::string& action = "idle",
                                        int direction = 1, int frame = 1);

    // ---- Loading. A missing or broken file is an `Error` that names it.

    /// A model's name, or "@" and a skeletal set's.
    virtual void load(const std::string& name);
    virtual void loadSpine(const std::string& setName);
    virtual void loadPic(const std::string& path);

    /// Gives `copy`, or else a new clip of this one's base class, the same model, scale and action, and returns it.
    virtual Ref<Clip> clone(Ref<Clip> copy = {});
    void cloneAction(Clip& target) const;

    // ---- Actions

    /// Plays the action, or "idle" if there is none such: endlessly, or `loop` times and then calls `onOver`. Without
    /// `loop`, an action that is playing is not restarted. A callback that is set from within `onOver` is lost.
    virtual void setAction(const std::string& name, std::optional<int> loop = {}, OnOver onOver = {},
                           std::optional<double> startFrame = {});
    /// Plays the action once, and then `next` endlessly.
    void playOnce(const std::string& name, const std::string& next = "idle");
    /// The play under way becomes the last.
    void setOverFunc(OnOver onOver);
    /// Virtual actions do not count.
    virtual bool hasAction(const std::string& name) const;

    void setMappedAction(const std::string& name, const std::string& replacement);
    void removeMappedAction(const std::string& name);
    /// The replacement if the clip has it, else the action itself.
    std::string getMappedAction(const std::string& name) const;
    /// Every later `setAction` plays this one.
    void setFixedAction(const std::string& name);
    /// Shows a frame of that action (empty: the current one) without changing `action`.
    void forceAction(const std::string& name = {}, std::optional<int> newFrame = {},
                     std::optional<double> newAngle = {});

    // ---- Frames

    /// Returns what is really shown, which differs for a virtual action.
    virtual ClipFrame setFrame(const std::string& name, Facing direction, int index);
    ClipFrame transFrame(const std::string& name, Facing direction, int index) const;
    /// Advances `frame`, from the last to the loop frame.
    int getNextFrame(Facing direction);
    void randomizeFrame();

    /// The box of the picture shown, from the foot point, y down, as its model's sheets give it; none while no picture
    /// of the sheets shows.
    std::optional<engine::Rect> shownBox() const { return shownBox_; }

    int getTotalDirection() const;
    /// Of the current action; 0 without frame sheets.
    int getTotalFrame(std::optional<Facing> direction = {}) const;
    /// The number of frames less one.
    virtual int getFrameCount(const std::string& name) const;
    /// The hold of a frame of that action (empty: the current one).
    virtual double getPlaySkip(const std::string& name = {}, bool isLast = false) const;
    /// A single play calls back one map frame after this time. 0 without frame sheets.
    virtual double getActionTotalFrameTime(const std::string& name) const;
    double getFrameByFrameTime(const std::string& name, double time) const;
    double getActionHeight(const std::string& name) const;

    // ---- The clock

    /// Takes one step for each whole frame of the tick.
    virtual void playLoop(const Tick& tick);
    virtual void playNext();
    void playPause();
    void playResume();
    void stopPlay();
    /// Leaves the map clock for real time, as a clip on a screen must.
    void selfUpdate();
    void setSelfUpdateFreeze(bool frozen) { selfUpdateFreeze = frozen; }

    // ---- Facing and turning, in radians

    void setAngle(double radians);
    void setAngleMirror(bool on) { isAngleMirror = on; }
    void setDirectionBackward(bool on);
    Facing getDirection(std::optional<double> radians = {}) const;
    /// The facing as the index that is stored.
    int getDir(std::optional<double> radians = {}) const;
    void setDir(int index);

    /// Turns the picture, and returns by how many degrees.
    virtual double setRotate(double radians);
    /// Turns the picture along a movement, as it looks from above (`isFlat`) or in the slanted view.
    void setRotateByPosition(bool isFlat, SpacePoint to, SpacePoint from = {});

    // ---- Looks

    /// Scales the picture; `rawSetScale` scales the node.
    void setScale(double factor) override;
    void setExScale(double factor);
    void rawSetScale(double factor) { Node::setScale(factor); }
    virtual void refreshScale();

    /// Each places the picture anew, and returns its offset before scaling.
    virtual double setBmpX();
    virtual double setBmpY();
    double getZ() const { return z + zOffset; }

    void setOpacity(double value) override;
    void setBlendFunc(engine::Blend blend);

    /// What tells one look from another, for the portrait cache.
    virtual std::string getAvatarKey() const;
    /// A still copy of the picture, for the caller to place.
    virtual Ref<engine::Node> getSnapshot() const;
    /// Lets a unit's avatar layers follow a change of height.
    virtual void setAvatarZ([[maybe_unused]] std::optional<int> atFrame = {}) {}

    // ---- What it shows

    Ref<engine::Sprite> bmp;
    CLIP_TYPE clipType = CLIP_TYPE::NONE;
    std::string modelName;
    std::string spineName;
    Ref<const Model> model;
    Ref<const SkeletalSet> spineData;
    bool isPic = false;

    // ---- How it plays

    std::string action = "idle";
    int frame = 1;
    double playCount = 0; ///< map frames until the next frame
    double playSkip = 2;
    int loopFrame = 1;
    std::optional<int> actionLoop;
    std::map<std::string, std::string, std::less<>> mappedAction;
    std::string fixedAction;
    bool paused = false;
    bool syncFrame = false; ///< in step with all other such clips
    bool isSelfUpdate = false;
    bool selfUpdateFreeze = false;

    // ---- How it stands

    double angle = 0; ///< 0 along the map's x axis, a quarter turn along its y axis
    bool directionBackward = false;
    bool isAngleMirror = false;
    double scale = 1;
    double exScale = 1;
    double width = 0;
    double height = 0;
    double originalWidth = 0;
    double originalHeight = 0;
    double z = 0;       ///< above the ground
    double zOffset = 0; ///< of what it stands on
    double yoff = 0;
    engine::Vec2 effectOffset;

    // ---- What its model says

    int layer = kBaseLayer;
    bool rotate = false; ///< turns instead of being mirrored
    bool one = false;    ///< is never mirrored
    bool isShadow = false;
    bool overhead = false;
    bool noHurtColor = false;
    double shadowScale = 1;
    double zorderOffset = 0;
    std::optional<double> battleHeight;
    ClipLight light;
    std::optional<PortraitInfo> portraitInfo;
    Value avatarInfo;
    Value param;

protected:
    void setUp() override;
    void onEnter() override;
    /// Also runs when a clip is cleaned up that never was in the running scene.
    void onExit() override;
    void onCleanup() override;

private:
    /// What the model holds for the action that plays, looked up again only when the action or the model changes.
    struct Played {
        Ref<const Model> model;
        std::string action;
        const Model::Sheets* sheets = nullptr;
        const std::vector<Model::Step>* steps = nullptr;
        /// The action's own holds of its frames and of its last, where the parameters give them.
        std::optional<double> hold;
        std::optional<double> lastHold;
        /// False once the parameters change.
        bool isKnown = false;
    };

    const Played& played() const;
    void applyParameters();
    void startPlay();
    void showPicture(const Model::Sheets& sheets, Facing direction, int index);
    bool advanceFrame();
    int playableFrames(const std::string& name) const;
    std::string playable(const std::string& name) const;

    mutable Played played_;
    OnOver actionOverFunc_;
    std::map<std::string, double, std::less<>> actionSkip_;
    std::map<std::string, double, std::less<>> lastFrame_;
    std::optional<engine::Rect> shownBox_;
    engine::Vec2 rotateBmpOffset_;
    double rotateOffset_ = 0;
    double autoRotate_ = 0;
    double updateFrame_ = 0;
    bool hasExited_ = false;
};
