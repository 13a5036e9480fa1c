/*
 * Builds the descriptions of timed and immediate node changes, and the combinators that play
 * several of them in order, at once or over and over. An action is a duration plus a `start`,
 * which looks at the node and returns a step; the step holds the state of that one run. Changes
 * that take time go through `timed`, which turns elapsed seconds into eased progress, and the rest
 * through `instant`. The combinators wrap each child in a `Part`, which starts it when its turn
 * comes and reports its end.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/internal/time.h"
#include "engine/node.h"

namespace engine::action {
namespace {

/// Sets the node for a progress from 0 to 1.
using Change = Callback<void(Node&, double progress)>;

/// `begin` looks at the node and returns the `Change` that leads on from there.
Action timed(double seconds, Ease curve, Callback<Change(Node&)> begin) {
    // The comparison is false for NaN too, so a negative or NaN length becomes 0.
    seconds = seconds > 0 ? seconds : 0;
    return {seconds, [=](Node& first) -> Action::Step {
                return [=, change = begin(first)](Node& node, double elapsed) {
                    // At the end the progress is exactly 1 whatever the curve would give. With a
                    // length of 0 this also keeps 0 / 0 from being computed.
                    change(node, elapsed >= seconds ? 1 : ease(curve, elapsed / seconds));
                };
            }};
}

// The step applies the effect at each call; inside a combinator it is `Part` that keeps it to one.
Action instant(Callback<void(Node&)> effect) {
    return {0, [=](Node&) -> Action::Step { return [=](Node& node, double) { effect(node); }; }};
}

template <class T>
T between(T from, T to, double progress) {
    // At 1 the target itself is returned, because `from + (to - from)` may differ from it by a
    // rounding error.
    return progress == 1 ? to : from + (to - from) * progress;
}

/// One action inside another.
class Part {
public:
    explicit Part(Action action) : action_(std::move(action)) {}

    double duration() const { return action_.duration; }

    /// Tells whether it is over. It is not played again after that.
    bool playTo(Node& node, double elapsed) {
        if (finished_) return true;
        // Started on the first play and not in the constructor, so a later part of a sequence
        // reads the node as the earlier ones left it.
        if (!step_) step_ = action_.start(node);
        finished_ = hasReached(elapsed, action_.duration);
        // The last call gets exactly the duration, however far the frame ran past it.
        step_(node, finished_ ? action_.duration : std::max(elapsed, 0.0));
        return finished_;
    }

private:
    Action action_;
    Action::Step step_;
    bool finished_ = false;
};

}

Action moveTo(double seconds, Vec2 position, Ease curve) {
    return timed(seconds, curve, [=](Node& first) -> Change {
        return [=, from = first.getPosition()](Node& node, double t) { node.setPosition(between(from, position, t)); };
    });
}

Action moveBy(double seconds, Vec2 offset, Ease curve) {
    return timed(seconds, curve, [=](Node& first) -> Change {
        // `last` is where this action put the node, so any difference from it is someone else's
        // doing. With an offset of 10 from 0, half way puts the node at 5; if something moves it
        // to 8, `from` becomes 3 and the node ends at 13.
        return [=, from = first.getPosition(), last = first.getPosition()](Node& node, double t) mutable {
            from += node.getPosition() - last; // whatever else has moved the node adds up with this
            last = from + offset * t;
            node.setPosition(last);
        };
    });
}

Action scaleTo(double seconds, double scale, Ease curve) {
    return scaleTo(seconds, Vec2(scale, scale), curve);
}

Action scaleTo(double seconds, Vec2 scale, Ease curve) {
    return timed(seconds, curve, [=](Node& first) -> Change {
        return [=, from = Vec2(first.getScaleX(), first.getScaleY())](Node& node, double t) {
            node.setScaleX(between(from.x, scale.x, t));
            node.setScaleY(between(from.y, scale.y, t));
        };
    });
}

Action fadeTo(double seconds, double opacity, Ease curve) {
    return timed(seconds, curve, [=](Node& first) -> Change {
        return [=, from = static_cast<double>(first.getOpacity())](Node& node, double t) {
            node.Node::setOpacity(between(from, opacity, t));
        };
    });
}

Action fadeIn(double seconds, Ease curve) {
    return fadeTo(seconds, 255, curve);
}

Action fadeOut(double seconds, Ease curve) {
    return fadeTo(seconds, 0, curve);
}

Action rotateTo(double seconds, double degrees, Ease curve) {
    return timed(seconds, curve, [=](Node& first) -> Change {
        // The remainder lies between -180 and 180, which picks the shorter way. From 350 to 10 the
        // difference is -340, its remainder 20, and `from` becomes -10: the same angle as 350, but
        // only 20 degrees from the target.
        const double from = degrees - std::remainder(degrees - first.getRotation(), 360);
        return [=](Node& node, double t) { node.setRotation(between(from, degrees, t)); };
    });
}

Action rotateBy(double seconds, double degrees, Ease curve) {
    return timed(seconds, curve, [=](Node& first) -> Change {
        // Unlike `moveBy`, this counts from the first rotation alone, so a rotation set by
        // something else meanwhile is overwritten.
        return [=, from = first.getRotation()](Node& node, double t) { node.setRotation(from + degrees * t); };
    });
}

Action progress(double seconds, Callback<void(double)> apply, Ease curve) {
    return timed(seconds, curve, [=](Node&) -> Change { return [=](Node&, double t) { apply(t); }; });
}

Action delay(double seconds) {
    return timed(seconds, Ease::Linear, {});
}

Action call(Callback<void()> function) {
    return instant([=](Node&) { function(); });
}

Action show() {
    return instant([](Node& node) { node.Node::setVisible(true); });
}

Action hide() {
    return instant([](Node& node) { node.Node::setVisible(false); });
}

Action removeSelf() {
    return instant([](Node& node) { node.removeFromParent(); });
}

Action sequence(std::vector<Action> actions) {
    double total = 0;
    for (const Action& action : actions) total += action.duration;
    return {total, [actions = std::move(actions)](Node&) -> Action::Step {
                // The parts are made anew at each start, so runs on different nodes do not share
                // their progress.
                return [parts = std::vector<Part>(actions.begin(), actions.end())](Node& node, double elapsed) mutable {
                    for (Part& part : parts) {
                        if (!part.playTo(node, elapsed)) return;
                        // What is left of the time goes to the next part in the same call. With
                        // parts of 1 and 2 seconds, an elapsed 1.5 ends the first and plays the
                        // second at 0.5. Finished parts are still subtracted, as `elapsed` counts
                        // from the start of the sequence.
                        elapsed -= part.duration();
                    }
                };
            }};
}

Action together(std::vector<Action> actions) {
    double longest = 0;
    for (const Action& action : actions) longest = std::max(longest, action.duration);
    return {longest, [actions = std::move(actions)](Node&) -> Action::Step {
                return [parts = std::vector<Part>(actions.begin(), actions.end())](Node& node, double elapsed) mutable {
                    // A part that is over ignores further calls, so shorter ones rest while the
                    // longest plays on.
                    for (Part& part : parts) part.playTo(node, elapsed);
                };
            }};
}

Action repeat(Action action, int times) {
    // Zero or a negative count gives an empty sequence, which takes no time.
    return sequence(std::vector<Action>(std::max(times, 0), action));
}

Action forever(Action action) {
    return {std::numeric_limits<double>::infinity(), [action](Node&) -> Action::Step {
                // `roundStart` keeps the overshoot of a round: one of 1 second that ends at 1.2
                // sets it to 1, so the next has 0.2 behind it. If a long frame ends it at 5, it
                // becomes 4 and the rounds between are dropped.
                return [action, round = Part(action), roundStart = 0.0](Node& node, double elapsed) mutable {
                    if (!round.playTo(node, elapsed - roundStart)) return;
                    // At most one round ends in a frame, so a long frame does not bring a burst of them.
                    roundStart = std::max(roundStart + action.duration, elapsed - action.duration);
                    round = Part(action);
                };
            }};
}

}
