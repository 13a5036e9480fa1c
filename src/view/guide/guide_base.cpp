/*
 * Supplies the drawing tools of the tutorial overlays: a pulsing focus, a dashed curve that grows
 * over a number of frames, and a hand that repeats a gesture. Curve::at() is the common base of
 * the last two, turning a share of the way into a point. What is drawn becomes a child of the
 * overlay and is returned, so that the caller can remove it earlier.
 */
#include "view/guide/guide_base.h"

#include "engine/action.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "world/story/pop_focus.h"

#include <cmath>
#include <numbers>

using engine::Ease;
using engine::Node;
using engine::Vec2;
namespace action = engine::action;

namespace {

constexpr int kDrawingDepth = 90;
constexpr double kFocusMargin = 10;
constexpr double kPulseRatio = 0.5;
constexpr double kTurnSeconds = 0.25;
constexpr double kDashLength = 16;
constexpr double kDashPitch = 15;
constexpr double kDashThickness = 2;
constexpr double kHandInSeconds = 0.2;
constexpr double kHandOutSeconds = 0.5;
constexpr double kFramesPerSecond = 60;

/// Anticlockwise from the right.
double degreesOf(Vec2 direction) {
    return std::atan2(direction.y, direction.x) * 180 / std::numbers::pi;
}

/// Dashes grow thinner and more solid towards the end.
Ref<Node> makeDash(const GUIDE_base::Curve& curve, int index, int count, engine::Color color) {
    const double from = static_cast<double>(index) / count;
    // With 10 dashes the first spans 0 to 16 / 150, about 0.107, and the second begins at 0.1, so
    // neighbours overlap slightly.
    const double to = from + kDashLength / (kDashPitch * count);
    const double middle = (from + to) / 2;
    const Vec2 span = curve.at(to) - curve.at(from);
    const auto dash = UIManager::getComponent("misc", "block");
    // The thickness falls from about 8 at the start to about 2 at the end, while the opacity rises
    // from half to full.
    dash->setSize(span.length(), kDashThickness * ((1 - middle) * 3 + 1), true);
    // Relative to the curve's start, because the parent node already stands there.
    dash->setPosition(curve.at(from) + span * 0.5 - curve.start);
    dash->setRotation(-degreesOf(span));
    dash->setColor(color);
    dash->setOpacity(255 * (middle / 2 + 0.5));
    return dash;
}

}

Vec2 GUIDE_base::Curve::at(double t) const {
    if (!control) return start + (end - start) * t;
    // Halfway, at t = 0.5, the point is a quarter start, half control and a quarter end.
    return start * ((1 - t) * (1 - t)) + *control * (2 * t * (1 - t)) + end * (t * t);
}

Ref<Node> GUIDE_base::showFocus(Vec2 centre, engine::Size size, bool doRotate) {
    const auto focus = UIManager::getComponent("misc", "focus");
    focus->setSize(size.width + kFocusMargin, size.height + kFocusMargin, true);
    focus->setPosition(centre);
    addChild(focus, kDrawingDepth);
    POP_focus::makePuyo(focus, kPulseRatio);
    if (doRotate) focus->runAction(action::rotateTo(kTurnSeconds, 45));
    return focus;
}

Ref<Node> GUIDE_base::drawCurve(const Curve& curve, engine::Color color, int frames, Callback<void()> onComplete) {
    const auto line = make<Node>();
    line->setPosition(curve.start);
    addChild(line, kDrawingDepth);
    // Reckoned from the straight distance, even for a bent curve: 100 units give 100 / 15, rounded
    // up to 7 dashes.
    const int count = static_cast<int>(std::ceil((curve.end - curve.start).length() / kDashPitch));
    // The node is captured as a plain pointer, since a counted reference held by its own update
    // function would keep it alive.
    line->setUpdate([=, line = line.get(), frame = 0](double) mutable {
        // Whole-number division spreads the dashes: 7 over 10 frames gives none at frame 1, one at
        // frame 2 and all 7 at frame 10. The number of frames must be above zero.
        const int due = count * ++frame / frames;
        while (line->getChildCount() < due) line->addChild(makeDash(curve, line->getChildCount(), count, color));
        if (frame < frames) return;
        line->setUpdate({});
        onComplete();
    });
    return line;
}

Ref<Node> GUIDE_base::drawFinger(const Gesture& gesture) {
    const auto hand = UIManager::getUI("finger");
    hand->setCascadeOpacity(true);
    hand->setOpacity(0);
    addChild(hand, kDrawingDepth);

    const auto travel = [hand = hand.get(), gesture](double share) {
        const Vec2 at = gesture.way.at(share);
        hand->setPosition(at);
        // An anchor straight below lies at -90 degrees, which gives a rotation of 0, so the hand
        // is drawn upright with its arm from below.
        if (gesture.anchor) hand->setRotation(-degreesOf(*gesture.anchor - at) - 90);
    };
    const auto stroke = action::together({action::fadeIn(kHandInSeconds, Ease::OutSine),
                                          action::progress(gesture.travelFrames / kFramesPerSecond, travel)});
    const auto lift = action::fadeOut(kHandOutSeconds, Ease::OutSine);
    const auto cycle =
        action::sequence({stroke, action::together({lift, action::delay(gesture.pauseFrames / kFramesPerSecond)})});
    if (!gesture.loops) {
        hand->runAction(action::forever(cycle));
    } else {
        // Three loops make two full cycles and a last stroke without the pause, after which the
        // overlay removes itself. One loop leaves just the last stroke.
        std::vector<engine::Action> steps(std::max(*gesture.loops - 1, 0), cycle);
        steps.insert(steps.end(), {stroke, lift, action::call([this] { removeFromParent(); })});
        hand->runAction(action::sequence(std::move(steps)));
    }
    return hand;
}
