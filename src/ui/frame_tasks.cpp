/*
 * Runs named callbacks from the node's one update hook: the first entry sets the hook, and
 * removing the last drops it. Cleanup of the node empties the list, and a later add watches for
 * cleanup again.
 */
#include "ui/frame_tasks.h"

#include "engine/node.h"

#include <algorithm>

void FrameTasks::addEnterFrame(const std::string& name, Task task) {
    if (const auto entry = std::ranges::find(entries_, name, &Entry::name); entry != entries_.end()) {
        entry->task = std::move(task);
        return;
    }
    entries_.push_back({name, std::move(task)});
    if (entries_.size() == 1) node_.setUpdate([this](double seconds) { onEnterFrame(seconds); });
    if (std::exchange(watchesCleanup_, true)) return;
    node_.addNodeListener(engine::NodeEvent::Cleanup, [this] {
        watchesCleanup_ = false;
        clearEnterFrame();
    });
}

void FrameTasks::removeEnterFrame(const std::string& name) {
    const auto removed = std::erase_if(entries_, [&](const Entry& entry) { return entry.name == name; });
    if (removed > 0 && entries_.empty()) node_.setUpdate({});
}

void FrameTasks::clearEnterFrame() {
    entries_.clear();
    node_.setUpdate({});
}

bool FrameTasks::hasEnterFrame(const std::string& name) const {
    return std::ranges::count(entries_, name, &Entry::name) > 0;
}

void FrameTasks::onEnterFrame(double seconds) {
    // What is added or replaced meanwhile waits for the next frame.
    for (const Entry& due : std::vector(entries_)) {
        // An earlier task of this frame may have removed or replaced this one, so the live list
        // decides. The copy keeps a task's closure alive while it removes itself.
        if (std::ranges::count(entries_, due.task, &Entry::task) > 0 && hasEnterFrame(due.name)) due.task(seconds);
    }
}

void FrameTasks::delayCall(const std::string& name, Callback<void()> function) {
    addEnterFrame(name, [this, name, function] {
        // Removed first, so that the function can queue the same name again for the next frame.
        removeEnterFrame(name);
        function();
    });
}
