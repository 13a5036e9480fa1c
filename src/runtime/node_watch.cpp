/*
 * Runs a callback once when a node is cleaned up or lets go of its listener. The callback sits in
 * one slot that the watch and the listener's alarm share, and whoever empties the slot first
 * settles whether it runs.
 */
#include "runtime/node_watch.h"

#include "base/error.h"
#include "engine/node.h"

namespace {

/// Rings when the node calls it, or at the latest when the node lets go of it.
struct Alarm {
    std::shared_ptr<Callback<void()>> onGone;

    void ring() const { std::exchange(*onGone, {})(); }
    ~Alarm() {
        protect([this] { ring(); });
    }
};

int listen(engine::Node& node, std::shared_ptr<Callback<void()>> onGone) {
    const auto alarm = std::make_shared<Alarm>();
    alarm->onGone = std::move(onGone);
    return node.addNodeListener(engine::NodeEvent::Cleanup, [alarm] { alarm->ring(); });
}

}

NodeWatch::NodeWatch(engine::Node& node, Callback<void()> onGone)
    : node_(weakOf(&node)), onGone_(std::make_shared<Callback<void()>>(std::move(onGone))),
      listener_(listen(node, onGone_)) {}

NodeWatch::~NodeWatch() {
    // Emptied before the removal below, since an alarm destroyed there would ring whatever is
    // still in the slot.
    const bool hasRung = !std::exchange(*onGone_, {});
    if (const auto node = node_.lock(); node && !hasRung) node->removeNodeListener(listener_);
}

void NodeWatch::forever(engine::Node& node, Callback<void()> onGone) {
    listen(node, std::make_shared<Callback<void()>>(std::move(onGone)));
}
