#pragma once

#include <vector>

#include "engine/action.h"
#include "engine/internal/listeners.h"
#include "engine/node.h"

namespace engine {

struct Node::Behaviour {
    struct RunningAction {
        int id;
        Action action;
        /// The pass over the nodes during or after which it was set going.
        std::uint64_t pass;
        Action::Step step;
        double elapsed = 0;
        bool stopped = false;
    };

    Listeners<NodeEvent> listeners;
    Callback<bool(const Touch&)> touchHandler;
    Callback<void(const KeyEvent&)> keyHandler;
    Callback<void(double)> update;
    std::vector<Ref<RunningAction>> actions;
};

/// What the director and the input do to nodes, and nobody else may.
struct NodeAccess {
    static void enterScene(Node& root);
    static void leaveScene(Node& root);
    /// For a scene that never came to run.
    static void discardScene(Node& root) { root.cleanUp(); }

    /// Runs the actions and updates of the nodes in the running scene.
    static void tickAll(double seconds);

    /// Lets go of the nodes that were removed during this frame.
    static void releaseRemoved();

    /// The visible nodes that would take a touch at `point`, or a key, the one drawn last first.
    static std::vector<Ref<Node>> touchablesAt(Node& root, Vec2 point);
    static std::vector<Ref<Node>> keyHandlers(Node& root);

    /// Tells whether the node claims the touch.
    static bool sendTouch(Node& node, const Touch& touch);
    static bool swallowsTouches(const Node& node) { return node.swallowsTouches_; }
    static void sendKey(Node& node, const KeyEvent& event);

private:
    template <class Admits, class Takes>
    static void collectFromFront(Node& node, const Admits& admits, const Takes& takes, std::vector<Ref<Node>>& found);
};

}
