/*
 * Darkens the screen with four blocks around a hole, and lays a second set of blocks, tagged with
 * "t", to take the touches there. `openOnNode` polls its node until it stands still, then goes
 * through `openAt` and `open` to `moveHole`, whose tween redraws the hole step by step through
 * `setFocus`. On arrival a second loop starts that sends the hole after the node. The loops and
 * the spotlight are shared by all callers, so a new opening reuses the spotlight that stands, and
 * `close` has to stop both loops before it releases the lock.
 */
#include "world/story/pop_focus.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "runtime/looper.h"
#include "ui/layer_config.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace action = engine::action;
using engine::Rect;
using engine::Vec2;

namespace POP_focus {
namespace {

constexpr const char* kLockTag = "POP_focus";
constexpr double kFrameWidth = 20;
// Counts for both sides together: at scale 1 the highlight reaches 20 beyond the hole on each
// side.
constexpr double kHighlightMargin = 40;
// Cut from each side of the target: a node 120 wide gives a hole 100 wide at scale 1.
constexpr double kInset = 10;
constexpr double kBreath = 12;
constexpr double kBreathSeconds = 0.5;
constexpr double kDefaultSide = 100;
constexpr double kPartingGrowth = 100;
constexpr double kPartingFrames = 10;
constexpr int kHighlightDepth = 1000;

/// A `Hole` with every value settled.
struct Shape {
    // The middle of the hole, not its corner; `grownBy` turns it into a corner.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double opacity = 0;

    // Values absent from `hole` keep what this shape has, so a partial `Hole` changes just what it
    // names.
    Shape with(const Hole& hole) const {
        return {hole.x.value_or(x), hole.y.value_or(y), hole.width.value_or(width), hole.height.value_or(height),
                hole.opacity.value_or(opacity)};
    }
    // `animate` reads the values back by index in this order; change both together.
    TweenValues values() const { return {x, y, width, height, opacity}; }
    // A hole of 60 by 40 around (100, 100) with a margin of 10 gives a box of 80 by 60 with its
    // corner at (60, 70).
    Rect grownBy(double margin) const {
        return {x - width / 2 - margin, y - height / 2 - margin, width + 2 * margin, height + 2 * margin};
    }
};

// Sizes below zero become zero, as a hole that reaches past the view leaves less than nothing for
// a block. With a view 1000 wide and a hole 2000 wide around 500, the left block would be -500
// wide.
void place(UIComponent& component, const Rect& box) {
    component.setSize(std::max(box.width, 0.0), std::max(box.height, 0.0));
    component.setPos(box.x, box.y);
}

class Spotlight final : public UI_base {
public:
    Spotlight() : UI_base("pop_focus") {}

    void moveHole(const Hole& end, const Hole& start, const std::string& easing, const Options& options) {
        // Two tweens would both write the hole, so the one under way ends first.
        Looper::stopTween(tweenID_);
        const Vec2 middle = engine::Director::viewSize().center();
        // What the caller leaves out falls back to a square of 100 in the middle of the view, at
        // full darkness.
        const Shape goal = Shape{middle.x, middle.y, kDefaultSide, kDefaultSide, 255}.with(end);
        wireHole(options);
        component("t5")->removeTouchable();
        if (options.time <= 0) return setFocus(goal);
        // `start` serves while there is no hole yet. A later call sets out from where the hole
        // stands now, even halfway through a move, since each step is kept in `data_`.
        setFocus(data_.value_or(goal.with(start)));
        // The hole takes its touches where it is going from the start: a tap on the target while the hole still
        // closes in on it, or grows out of it, is the tap that the hole asks for, and not one lost in the dark.
        placeTouches(goal);
        animate(goal, options.time, easing, {.onComplete = options.onComplete, .touchesFollow = false});
    }

    // An empty shape has no width or height, so the blocks close over the whole view. `data_`
    // stays as it was: after a mask on a new spotlight, the first hole still begins at its
    // `start`.
    void blackMask(double opacity) {
        Looper::stopTween(tweenID_);
        setOpacity(opacity);
        layOut({});
        placeTouches({});
    }

    void part() {
        // With a mere black mask there is no hole to widen.
        if (!data_) return removeFromParent();
        Looper::stopTween(tweenID_);
        const Shape wide{data_->x, data_->y, data_->width + kPartingGrowth, data_->height + kPartingGrowth, 0};
        // The hole is closed to touches while it fades, or a tap would go through a spotlight that
        // is already leaving.
        blockTouches("t5");
        animate(wide, kPartingFrames, "outQuad", {.onComplete = [this] { removeFromParent(); }});
    }

    /// Once it has arrived, the hole follows its target to where the target has come to stand, its touches with it.
    void follow(const Hole& goal, double frames) {
        // `animate` needs a shape to set out from. The goal made by `holeOver` has no opacity, so
        // the darkness stays as it is.
        if (!data_) return;
        Looper::stopTween(tweenID_);
        animate(data_->with(goal), frames, "outQuad", {});
    }

    void conceal() {
        setOpacity(0);
        // The highlight hangs on the scene and does not fade with the spotlight.
        highlight_->setOpacity(0);
    }

    void destroy(double seconds) {
        Looper::stopTween(tweenID_);
        if (seconds <= 0) return removeFromParent();
        runAction(action::sequence({action::fadeOut(seconds), action::removeSelf()}));
    }

private:
    void initUI() override {
        setCascadeOpacity(true);
        for (const char* tag : {"t1", "t2", "t3", "t4"}) blockTouches(tag);
        highlight_ = component("slot");
        // Outside the spotlight's own tree, so `layOut`, `conceal` and `onCleanup` each have to
        // see to it separately.
        highlight_->moveToParent(*engine::Director::runningScene(), kHighlightDepth);
        makePuyo(highlight_);
    }

    void onCleanup() override {
        // The tween calls back into this object, so it must end before the parts are torn down.
        Looper::stopTween(tweenID_);
        highlight_->removeFromParent();
        UI_base::onCleanup();
    }

    struct Flight {
        Callback<void()> onComplete;
        /// The touch areas move with the hole; otherwise they stay where they were placed.
        bool touchesFollow = true;
    };

    // Precondition: `data_` is set, as the tween begins at its values.
    void animate(const Shape& goal, double frames, const std::string& easing, Flight flight) {
        const auto arrive = [this, onComplete = flight.onComplete] {
            component("t5")->removeTouchable();
            // Comes last, since it may remove the spotlight, as in `part`, or send the hole
            // elsewhere.
            onComplete();
        };
        const auto step = [self = refOf(this), follow = flight.touchesFollow](const TweenValues& now) {
            self->setFocus({now[0], now[1], now[2], now[3], now[4]}, follow);
        };
        tweenID_ = Looper::tween(frames, data_->values(), goal.values(), easing, arrive, step);
    }

    void wireHole(const Options& options) {
        const auto surface = component("5");
        // Handlers wired for the previous target would otherwise answer for this one.
        surface->clearTouch();
        if (options.touch_mode == TouchMode::UntilGone || options.touch_mode == TouchMode::Pass) {
            return surface->removeTouchable();
        }
        surface->toTouchable();
        // In `Share` the touch is not swallowed, so what lies under the hole gets it as well.
        surface->setSwallowsTouches(options.touch_mode == TouchMode::Take);
        surface->addTouch(options.onTouch);
        // The handler holds a plain pointer to its own surface; a `Ref` there would have the
        // surface keep itself alive.
        surface->addTap([surface = surface.get(), exTap = options.exTap, onTap = options.onTap] {
            // Before the callbacks, which may move the hole on and wire it anew.
            surface->removeTap();
            // From the second tap on, a shared hole no longer lets the target have the touch.
            surface->setSwallowsTouches(true);
            exTap();
            onTap();
        });
    }

    // The one place that writes `data_`, so that it matches the hole last drawn.
    void setFocus(const Shape& hole, bool withTouches = true) {
        data_ = hole;
        setOpacity(hole.opacity);
        layOut(hole);
        if (withTouches) placeTouches(hole);
    }

    /// The hole's touch area, and the blocks that take every touch around it.
    void placeTouches(const Shape& shape) {
        // The touch blocks begin right at the hole's edge, while the dark begins beyond the frame:
        // a touch on the frame is blocked too.
        const Rect hole = shape.grownBy(0);
        surround("t", hole);
        place(*component("5"), hole);
        place(*component("t5"), hole);
    }

    /// What the player sees: the dark around the hole, its frame and the highlight.
    void layOut(const Shape& shape) {
        const double frame = kFrameWidth * UIManager::getBigScale();
        const Rect hole = shape.grownBy(0);
        const Rect lit = shape.grownBy(frame);
        // Leaves a ring as wide as the frame between the dark and the hole, which the corners and
        // borders fill.
        surround("", lit);
        const std::pair<const char*, Rect> parts[] = {
            {"corner_1", {lit.x, hole.top(), frame, frame}},
            {"corner_2", {hole.right(), hole.top(), frame, frame}},
            {"corner_3", {hole.right(), lit.y, frame, frame}},
            {"corner_4", {lit.x, lit.y, frame, frame}},
            {"border_1", {lit.x, hole.y, frame, hole.height}},
            {"border_2", {hole.x, hole.top(), hole.width, frame}},
            {"border_3", {hole.right(), hole.y, frame, hole.height}},
            {"border_4", {hole.x, lit.y, hole.width, frame}},
        };
        for (const auto& [tag, box] : parts) place(*component(tag), box);
        place(*highlight_, shape.grownBy(kHighlightMargin * UIManager::getBigScale() / 2));
    }

    /// Covers the screen with the blocks `prefix` 1 to 4, except for `hole`.
    void surround(const std::string& prefix, const Rect& hole) {
        const engine::Size view = engine::Director::viewSize();
        // The side blocks take the full height and the other two just the hole's width, so none
        // overlap and darken twice. In a view of 1000 by 600 with a hole of 100 by 100 at (400,
        // 200), the left one is 400 wide, the right one 500, the upper one 300 high and the lower
        // one 200.
        place(*component(prefix + "1"), {0, 0, hole.x, view.height});
        place(*component(prefix + "2"), {hole.x, hole.top(), hole.width, view.height - hole.top()});
        place(*component(prefix + "3"), {hole.right(), 0, view.width - hole.right(), view.height});
        place(*component(prefix + "4"), {hole.x, 0, hole.width, hole.y});
    }

    Ref<UIComponent> highlight_;
    // Empty until the first hole is drawn.
    std::optional<Shape> data_;
    TweenId tweenID_;
};

struct FocusTap {
    Weak<engine::Node> target;
    Callback<void()> action;
};

// Weak, as the scene holds the spotlight; emptied on closing while the old one may still be
// fading.
Weak<Spotlight> ui;
std::vector<FocusTap> focusTaps;
/// Waits for a target to stand still.
LoopId waiting;
/// Watches the target that the hole has arrived on.
LoopId following;

Ref<Spotlight> existing() {
    // Someone may still hold a spotlight that has been torn down, so a successful lock is not
    // enough.
    const auto spotlight = ui.lock();
    return spotlight && !spotlight->isCleanedUp() ? spotlight : nullptr;
}

Ref<Spotlight> lockAndBuild() {
    // Set on each call, even for a spotlight that stands already.
    LayerConfig::setPopLocked(kLockTag, true);
    if (const auto spotlight = existing()) return spotlight;
    const auto spotlight = make<Spotlight>();
    ui = spotlight;
    LayerConfig::addToScene(spotlight, LayerConfig::focus);
    return spotlight;
}

Callback<void()> focusTapOf(const Ref<engine::Node>& target) {
    const auto found =
        std::ranges::find_if(focusTaps, [&](const FocusTap& tap) { return tap.target.lock() == target; });
    // Without the check of `target`, a null one would match an entry whose node is gone, as both
    // compare as null.
    return target && found != focusTaps.end() ? found->action : nullptr;
}

void openAt(Vec2 centre, engine::Size size, double opacity, const Options& options) {
    // Closing in, the first hole begins as a square twice as wide as the view, so that its edges
    // come in from outside.
    const double startSide = options.fromZero ? 0 : 2 * engine::Director::viewSize().width;
    open({centre.x, centre.y, size.width, size.height, opacity}, {.width = startSide, .height = startSide}, "outQuad",
         options);
}

Vec2 screenPositionOf(const engine::Node& node) {
    return node.getParent() ? node.getParent()->toScreen(node.getPosition()) : node.getPosition();
}

/// The hole over a node standing at `at` on the screen: its middle, and its size within the inset.
Hole holeOver(const engine::Node& node, Vec2 at) {
    const double scale = UIManager::getBigScale();
    const engine::Size size = node.getContentSize();
    // From the anchor to the middle: a node of 120 by 60 anchored at (0, 0) and standing at (300,
    // 200) has its middle at (360, 230) at scale 1, and a hole of 100 by 40.
    const Vec2 toMiddle{(0.5 - node.getAnchor().x) * size.width, (0.5 - node.getAnchor().y) * size.height};
    const Vec2 middle = at + toMiddle * scale;
    return {middle.x, middle.y, (size.width - 2 * kInset) * scale, (size.height - 2 * kInset) * scale};
}

// Both holes need all four values, as those of `holeOver` have. The darkness is not compared.
bool isSameHole(const Hole& one, const Hole& other) {
    constexpr double kStill = 1;
    const auto near = [](std::optional<double> a, std::optional<double> b) { return std::abs(*a - *b) < kStill; };
    return near(one.x, other.x) && near(one.y, other.y) && near(one.width, other.width) &&
           near(one.height, other.height);
}

/// A target that moves once the hole stands on it, as a ring's button placed again beside its object when the map
/// has come to rest under it, takes the hole along where it comes to stand: the hole pointed at the place it had left.
void follow(const Weak<engine::Node>& target, const Hole& arrivedOn, double frames) {
    Looper::stopLoop(following);
    following = Looper::startLoop(&following, [=, on = arrivedOn, last = arrivedOn]() mutable {
        const Ref<engine::Node> node = target.lock();
        const Ref<Spotlight> spotlight = existing();
        if (!node || node->isCleanedUp() || !spotlight) return Looper::stopLoop(following);
        // A node that is off its parent for a while keeps its watch.
        if (!node->getParent()) return;
        const Hole now = holeOver(*node, screenPositionOf(*node));
        // Moves once two passes running agree and the place differs from the one the hole stands
        // on. For a node going from 100 to 150, 200 and 200, the first two passes differ from the
        // one before, and the third sends the hole to 200. The exchange comes first so that each
        // pass records its place.
        if (!isSameHole(std::exchange(last, now), now) || isSameHole(now, on)) return;
        on = now;
        spotlight->follow(now, frames);
    });
}

void openWhenStill(const Ref<engine::Node>& node, double opacity, const Options& options) {
    Looper::stopLoop(waiting);
    // The loop holds the node itself, so it can still be asked whether it was cleaned up.
    waiting = Looper::startLoop(&waiting, [=, last = std::optional<Vec2>()]() mutable {
        if (node->isCleanedUp()) {
            // Stopped before the callback, which may start a new wait under the same `waiting`.
            Looper::stopLoop(waiting);
            return options.onReset();
        }
        const Vec2 at = screenPositionOf(*node);
        // `last` is empty at first, so at least two passes go by before the hole opens.
        if (std::exchange(last, at) != at) return;
        Looper::stopLoop(waiting);
        const Hole hole = holeOver(*node, at);
        Options arriving = options;
        arriving.onComplete = [target = Weak<engine::Node>(node), hole, time = options.time,
                               onComplete = options.onComplete] {
            // Before the caller's `onComplete`: if that opens another hole, `open` stops this
            // watch again.
            follow(target, hole, time);
            onComplete();
        };
        openAt({*hole.x, *hole.y}, {*hole.width, *hole.height}, opacity, arriving);
    });
}

}

void open(const Hole& end, const Hole& start, const std::string& easing, const Options& options) {
    // Otherwise the watch on the previous node could pull the hole back to it.
    Looper::stopLoop(following);
    lockAndBuild()->moveHole(end, start, easing, options);
}

void openBlackMask(double opacity) {
    Looper::stopLoop(following);
    lockAndBuild()->blackMask(opacity);
}

void openOnNode(const Ref<engine::Node>& node, double opacity, Options options) {
    if (!node) return options.onReset();
    // Keeps the screen dark and blocked while the node is still moving, until the hole grows out
    // of it.
    if (options.fromZero) openBlackMask(opacity);
    if (options.touch_mode == TouchMode::Share && focusTapOf(node)) {
        // The spotlight keeps the tap to itself and runs the registered action in the target's
        // stead.
        options.touch_mode = TouchMode::Take;
        options.exTap = [target = Weak<engine::Node>(node), onReset = options.onReset] {
            // Looked up at the tap rather than now, since the action may be taken back or the node
            // go in the meantime; then `onReset` runs.
            const auto action = focusTapOf(target.lock());
            action ? action() : onReset();
        };
    }
    if (options.touch_mode == TouchMode::UntilGone) node->addNodeListener(engine::NodeEvent::Cleanup, options.onTap);
    if (options.onTap && !options.close_event.empty()) {
        notify::safeRegister(node.get(), EventName(options.close_event),
                             notify::safeFunc(node.get(), [onTap = options.onTap] { onTap(); }));
    }
    openWhenStill(node, opacity, options);
}

void openOnRect(const engine::Node& parent, const Rect& rect, double opacity, const Options& options) {
    openAt(parent.toScreen(rect.origin()) + rect.size().center(), {rect.width - 2 * kInset, rect.height - 2 * kInset},
           opacity, options);
}

void hide() {
    if (const auto spotlight = existing()) spotlight->conceal();
}

void close(double seconds) {
    // A wait left running would open the spotlight again after it was closed.
    Looper::stopLoop(waiting);
    Looper::stopLoop(following);
    if (const auto spotlight = existing()) spotlight->destroy(seconds);
    // Let go at once, so an opening during the fade builds a new spotlight instead of reusing the
    // one that is leaving.
    ui = {};
    LayerConfig::setPopLocked(kLockTag, false);
}

void closeOnNode() {
    Looper::stopLoop(following);
    if (const auto spotlight = existing()) spotlight->part();
    ui = {};
}

bool isOpening() {
    // True for a concealed spotlight or a black mask as well, and false as soon as one begins to
    // close.
    return existing() != nullptr;
}

void setOnFocusTap(const Ref<engine::Node>& target, Callback<void()> onFocusTap) {
    // The plain pointer is compared and never followed, and so does not keep the node alive.
    const auto forget = [gone = target.get()] {
        std::erase_if(focusTaps, [gone](const FocusTap& tap) { return tap.target.lock().get() == gone; });
    };
    // Drops an earlier entry first, so that a target has one action at a time.
    forget();
    if (!onFocusTap) return;
    focusTaps.push_back({target, std::move(onFocusTap)});
    target->addNodeListener(engine::NodeEvent::Cleanup, forget);
}

void makePuyo(const Ref<engine::Node>& node, double timeRatio) {
    const auto swell = [node = node.get()](double share) {
        // Read anew at each step, since the highlight changes size with the hole.
        const engine::Size size = node->getContentSize();
        // Grows by the same 12 units whatever the size: a node 120 wide swells to 1.1. One
        // narrower than 12 at most doubles, and a width of zero does not divide by zero.
        node->setScaleX(1 + share * kBreath / std::max(size.width, kBreath));
        node->setScaleY(1 + share * kBreath / std::max(size.height, kBreath));
    };
    // Runs the swelling backwards, so each round ends at scale 1, where the next begins.
    const auto shrink = [swell](double share) { swell(1 - share); };
    const double seconds = kBreathSeconds * timeRatio;
    node->runAction(action::forever(action::sequence({action::progress(seconds, swell, engine::Ease::OutSine),
                                                      action::progress(seconds, shrink, engine::Ease::OutSine)})));
}

}
