/*
 * Passes events through one process-wide bus and ties handlers to the life of a node. Registering
 * with a view also leaves a node watch that takes the handler off at cleanup; a one-shot function
 * is held outside the bus, under its own watch.
 */
#include "runtime/notify.h"

#include "base/error.h"
#include "engine/node.h"
#include "runtime/node_watch.h"

#include <memory>
#include <utility>

namespace notify {
namespace {

event_listener::Multi& bus() {
    static auto* const registry = new event_listener::Multi(); // never destroyed: views leave it until the very end
    return *registry;
}

bool isAlive(const engine::Node* view) {
    if (!view) fail("a handler was tied to an absent view");
    return !view->isCleanedUp();
}

}

HandlerId registerHandler(EventName name, EventHandler handler) {
    return bus().registerHandler(name.text(), std::move(handler));
}

HandlerId safeRegister(engine::Node* view, EventName name, EventHandler handler) {
    if (!isAlive(view)) return 0;
    const HandlerId id = registerHandler(name, handler);
    NodeWatch::forever(*view, [key = std::string(name.text()), id, handler] {
        // The slot may have been freed by hand and given to another handler.
        if (bus().handlerAt(key, id) == handler) unregister(EventName(key), id);
    });
    return id;
}

HandlerId safeRegisterOnce(engine::Node* view, EventName name, Callback<void()> handler) {
    // The handler needs its own id, which exists only after registration, so both sides share a
    // cell that is filled afterwards.
    const auto id = std::make_shared<HandlerId>(0);
    *id = safeRegister(view, name, [key = std::string(name.text()), id, handler] {
        // Off the bus before the call, so that a handler which dispatches the same event does not
        // run itself again.
        unregister(EventName(key), std::exchange(*id, 0));
        handler();
    });
    return *id;
}

int handlerCount() {
    return bus().count();
}

void unregisterAll() {
    bus().unregisterAll();
}

void unregister(EventName name, HandlerId id) {
    if (id != 0) bus().unregister(name.text(), id);
}

void dispatch(EventName name, const Payload& payload) {
    bus().dispatch(name.text(), payload);
}

struct OneShot::State {
    std::shared_ptr<void> function;
    std::optional<NodeWatch> watch;
};

OneShot::OneShot(engine::Node* view, std::shared_ptr<void> function) : state_(std::make_shared<State>()) {
    if (!isAlive(view)) return;
    state_->function = std::move(function);
    // A plain pointer is enough, because the watch is part of the state and goes with it; a shared
    // one would make the state keep itself alive.
    state_->watch.emplace(*view, [state = state_.get()] { const auto dropped = std::move(state->function); });
}

std::shared_ptr<void> OneShot::take() const {
    return std::move(state_->function);
}

}
