#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <memory>

namespace engine {
class Node;
}

/// While it lives, calls `onGone` once when the node is cleaned up, or is destroyed without ever being cleaned up.
class NodeWatch {
public:
    NodeWatch(engine::Node& node, Callback<void()> onGone);
    NodeWatch(const NodeWatch&) = delete;
    NodeWatch& operator=(const NodeWatch&) = delete;
    ~NodeWatch();

    /// The same for as long as the node lives.
    static void forever(engine::Node& node, Callback<void()> onGone);

private:
    Weak<engine::Node> node_;
    std::shared_ptr<Callback<void()>> onGone_;
    int listener_;
};
