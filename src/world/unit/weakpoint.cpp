/*
 * Shows a weak point as a ring that shortens as time runs out and a core that grows with the
 * damage done. initUI() prepares the parts and lets the marker grow from nothing; setTime(),
 * setValue() and shock() then update it. close() replaces whatever animation is running with a
 * closing one, at whose end onComplete is called.
 */
#include "world/unit/weakpoint.h"

#include "engine/action.h"
#include "engine/shape_node.h"

#include <numbers>

namespace {

using namespace engine::action;
using engine::Color;
using engine::Ease;
using engine::Vec2;

constexpr double kRadius = 27;
constexpr int kStrokesInTurn = 32;
constexpr double kStrokeRadius = 2;
constexpr Color kBottomColor{236, 161, 16};
constexpr Color kTopColor{244, 236, 171};
constexpr Color kHitTint{128, 0, 0};
constexpr double kQuick = 0.05;
constexpr double kSlow = 0.1;
constexpr double kBurstStay = 0.3;

struct ArcPoint {
    Vec2 at;
    Color color; ///< of the stroke that starts here
};

/// The points at 1 to 32 thirty-seconds of a turn.
const std::array<ArcPoint, kStrokesInTurn>& arcPoints() {
    static const auto points = [] {
        std::array<ArcPoint, kStrokesInTurn> all;
        for (int i = 0; i < kStrokesInTurn; ++i) {
            const double angle = 2 * std::numbers::pi * (i + 1) / kStrokesInTurn;
            const Vec2 at{kRadius * std::cos(angle), kRadius * std::sin(angle)};
            const auto mix = [&](double bottom, double top) {
                // The colour follows x: kBottomColor at -27, an even mix at 0, kTopColor at 27.
                // setTime() turns the whole arc by -90 degrees.
                return Color::channel(std::lerp(bottom, top, (at.x + kRadius) / (2 * kRadius)));
            };
            all[i] = {
                at,
                {mix(kBottomColor.r, kTopColor.r), mix(kBottomColor.g, kTopColor.g), mix(kBottomColor.b, kTopColor.b)}};
        }
        return all;
    }();
    return points;
}

void jolt(engine::Node& node, double size, const Callback<void()>& atPeak = {}) {
    // A hit may come during the last jolt. Starting again from scale 1 keeps the swelling from
    // adding up.
    node.stopAllActions();
    node.setScale(1);
    node.runAction(sequence({scaleTo(kQuick, size, Ease::OutSine), call(atPeak), scaleTo(kSlow, 1, Ease::InSine)}));
}

}

Weakpoint::Weakpoint(double timeLimit, double breakValue)
    : UI_base("com_weakpoint"), timeLimit_(timeLimit), breakValue_(breakValue) {}

void Weakpoint::initUI() {
    setContentSize(component("circle")->getContentSize());
    setAnchor({0.5, 0.5});
    // The tint in shock() and the fades in burst() are set on this node and have to reach its
    // parts.
    setCascade(true);
    component("core")->setScale(0);
    show("break", false);

    const auto mark = component("weak");
    const engine::Rect box = mark->getBoundingBox();
    // The anchor moves to a corner and the position with it, so the mark stays in place but swells
    // from that corner in shock().
    mark->setAnchor({1, 0});
    mark->setPosition(box.x + box.width, box.y);

    setScale(0);
    runAction(scaleTo(kSlow, 1, Ease::OutSine));
}

void Weakpoint::setTime(double frames) {
    const double left = std::clamp(1 - frames / timeLimit_, 0.0, 1.0);
    // Written this way round to catch NaN too, which 0 / 0 gives for a time limit of 0.
    if (!(left > 0)) {
        if (arc_) arc_->setVisible(false);
        return;
    }
    if (!arc_) {
        arc_ = make<engine::ShapeNode>();
        arc_->setPosition(component("circle")->getPosition());
        arc_->setRotation(-90);
        addChild(arc_, -1);
    }
    arc_->setVisible(true);
    arc_->clear();
    const auto& points = arcPoints();
    // A quarter of the time left allows 8 points, which are joined by 7 strokes. Below 2 / 32
    // nothing is drawn.
    for (int i = 1; i + 1 <= left * kStrokesInTurn; ++i) {
        arc_->strokeSegment(points[i - 1].at, points[i].at, 2 * kStrokeRadius, points[i - 1].color);
    }
}

void Weakpoint::setValue(double damage) {
    component("core")->setScale(std::clamp(damage / breakValue_, 0.0, 1.0));
}

void Weakpoint::shock() {
    setColor(kHitTint);
    jolt(*this, 1.5, [this] { setColor(engine::kWhite); });
    jolt(*component("weak"), 1.2);
}

void Weakpoint::close(bool isBreak, const Callback<void()>& onComplete) {
    // Stopping the actions can drop the call that ends a hit's tint, so the colour is restored
    // here.
    setColor(engine::kWhite);
    stopAllActions();
    if (isBreak) return burst(onComplete);
    runAction(sequence({scaleTo(kSlow, 0, Ease::InSine), call(onComplete)}));
}

void Weakpoint::burst(const Callback<void()>& onComplete) {
    for (const char* part : {"circle", "core", "weak"}) show(part, false);
    if (arc_) arc_->setVisible(false);
    show("break", true);
    // Starts unseen at ten times the size, then fades in while shrinking to 2, stays, and drifts
    // off. onComplete comes last, after 0.05 + 0.3 + 0.1 = 0.45.
    setOpacity(0);
    setScale(10);
    runAction(sequence({together({fadeIn(kQuick), scaleTo(kQuick, 2, Ease::InSine)}), delay(kBurstStay),
                        together({moveBy(kSlow, {20, 50}), scaleTo(kSlow, 0), fadeOut(kSlow)}), call(onComplete)}));
}
