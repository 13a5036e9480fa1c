#pragma once

#include <vector>

#include "base/callback.h"
#include "engine/easing.h"
#include "engine/geometry.h"

namespace engine {

class Node;

/// A timed change of a node, in seconds. It is only a description: one action may run on many nodes.
///
///     node->runAction(action::sequence({action::delay(1), action::fadeOut(0.2), action::removeSelf()}));
struct Action {
    /// Brings the node to its state at `elapsed`, which never decreases and ends at exactly the duration.
    using Step = Callback<void(Node&, double elapsed)>;

    double duration = 0;

    /// Called when the action's turn comes, so that it starts from what the node is then.
    Callback<Step(Node&)> start;
};

/// Actions change the node itself: they pass by a subclass's `setScale`, `setOpacity` or `setVisible`.
namespace action {

Action moveTo(double seconds, Vec2 position, Ease curve = Ease::Linear);
Action moveBy(double seconds, Vec2 offset, Ease curve = Ease::Linear);
Action scaleTo(double seconds, double scale, Ease curve = Ease::Linear);
Action scaleTo(double seconds, Vec2 scale, Ease curve = Ease::Linear);
Action fadeTo(double seconds, double opacity, Ease curve = Ease::Linear);
Action fadeIn(double seconds, Ease curve = Ease::Linear);
Action fadeOut(double seconds, Ease curve = Ease::Linear);

/// Degrees clockwise. `rotateTo` takes the shorter way round.
Action rotateTo(double seconds, double degrees, Ease curve = Ease::Linear);
Action rotateBy(double seconds, double degrees, Ease curve = Ease::Linear);

/// Calls `apply` every frame with the eased progress, last with exactly 1.
Action progress(double seconds, Callback<void(double)> apply, Ease curve = Ease::Linear);

Action delay(double seconds);
Action call(Callback<void()> function);
Action show();
Action hide();
Action removeSelf();

Action sequence(std::vector<Action> actions);

/// All at once, for as long as the longest takes.
Action together(std::vector<Action> actions);
Action repeat(Action action, int times);

/// An action that takes no time runs once a frame.
Action forever(Action action);

}

}
