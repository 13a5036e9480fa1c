#pragma once

#include "base/callback.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

/// Named functions that run once every displayed frame while a node is in the running scene. They take over the
/// node's update, and end when it is cleaned up. A task may add or remove any task, itself included.
class FrameTasks {
public:
    using Task = Callback<void(double seconds)>;

    explicit FrameTasks(engine::Node& node) : node_(node) {}

    /// Replaces a task of that name.
    void addEnterFrame(const std::string& name, Task task);
    void removeEnterFrame(const std::string& name);
    void clearEnterFrame();
    bool hasEnterFrame(const std::string& name) const;
    void onEnterFrame(double seconds);

    /// Calls `function` once on the next frame, in place of a pending call of that name: a burst of data changes
    /// becomes one refresh.
    void delayCall(const std::string& name, Callback<void()> function);

private:
    struct Entry {
        std::string name;
        Task task;
    };

    engine::Node& node_;
    std::vector<Entry> entries_;
    bool watchesCleanup_ = false;
};
