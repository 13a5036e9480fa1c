/*
 * Keeps handlers by event name and calls them with a borrowed, type-checked payload. `Single`
 * holds one handler for a name and `Multi` a list of numbered slots; `EventTarget` wraps a `Multi`
 * and hands its listeners the whole event, and `Mediator` forwards to one shared target. Handlers
 * may register and unregister others during a `Multi` dispatch, which therefore looks each slot up
 * afresh.
 */
#include "runtime/event_listener.h"

#include "base/error.h"
#include "runtime/log.h"

#include <algorithm>

// The type must match exactly, with no conversion: an `int` payload fails for a handler that takes
// a `double`.
const void* Payload::checked(const std::type_info& wanted) const {
    if (!type_ || *type_ != wanted) {
        fail("an event carries {} where its handler takes {}", type_ ? type_->name() : "nothing", wanted.name());
    }
    return value_;
}

// Handlers are destroyed only once the registry is in order again, since what they hold may unregister others.
namespace event_listener {

void Single::registerHandler(std::string_view name, EventHandler handler) {
    // The handler replaced ends up in the parameter and is destroyed with it, after the map holds
    // the new one.
    std::swap(handlers_[std::string(name)], handler);
}

void Single::unregister(std::string_view name) {
    const auto dropped = handlers_.extract(std::string(name));
}

void Single::unregisterAll() {
    const auto dropped = std::exchange(handlers_, {});
}

int Single::dispatch(std::string_view name, const Payload& payload) {
    const auto found = handlers_.find(name);
    if (found == handlers_.end() || !found->second) return 0;
    found->second(payload);
    return 1;
}

HandlerId Multi::registerHandler(std::string_view name, EventHandler handler) {
    // An empty handler would look like a free slot, so it gets no id.
    if (!handler) return 0;
    auto& slots = slots_[std::string(name)];
    auto free = std::ranges::find(slots, EventHandler());
    if (free == slots.end()) free = slots.emplace(free);
    *free = std::move(handler);
    // Ids are slot positions counted from 1: with slots 1 and 3 taken, the new handler fills slot
    // 2 and gets id 2.
    return static_cast<HandlerId>(free - slots.begin()) + 1;
}

void Multi::unregister(std::string_view name, HandlerId id) {
    if (id == 0) return Log::warn("multi_listener:unregister no handler_id\t{}", name);
    const auto found = slots_.find(name);
    if (found == slots_.end()) return Log::warn("multi_listener:unregister no handler_list\t{}\t{}", name, id);
    // Also covers an id out of range, so the access below stays within the list. The slot is
    // emptied and not erased, because erasing would shift the ids of the handlers after it.
    if (!handlerAt(name, id)) return;
    const EventHandler dropped = std::exchange(checkedAt(found->second, id - 1), {});
}

int Multi::count() const {
    int filled = 0;
    for (const auto& [name, slots] : slots_)
        filled += static_cast<int>(std::ranges::count_if(slots, [](const auto& slot) { return bool(slot); }));
    return filled;
}

void Multi::unregisterAll() {
    const auto dropped = std::exchange(slots_, {});
}

std::optional<int> Multi::dispatch(std::string_view name, const Payload& payload) {
    const auto found = slots_.find(name);
    if (found == slots_.end()) return std::nullopt;
    const std::string key(name); // a handler may drop whatever `name` looks into
    // Slots added during the dispatch lie past this mark and wait for the next one. A free slot
    // below it that is filled before its turn is still called.
    const auto mark = static_cast<HandlerId>(found->second.size());
    int called = 0;
    for (HandlerId id = 1; id <= mark; ++id) {
        // The handler is copied out for the call, since it may empty its own slot or make the list
        // grow and move.
        if (const EventHandler handler = handlerAt(key, id)) {
            handler(payload);
            ++called;
        }
    }
    return called;
}

EventHandler Multi::handlerAt(std::string_view name, HandlerId id) const {
    const auto found = slots_.find(name);
    if (found == slots_.end() || id < 1 || id > std::ssize(found->second)) return {};
    return checkedAt(found->second, id - 1);
}

}

HandlerId EventTarget::addEventListener(std::string_view name, Callback<void(const TargetEvent&)> listener) {
    return listeners_.registerHandler(name, event_listener::unwrapping<TargetEvent>(std::move(listener)));
}

void EventTarget::removeEventListener(std::string_view name, HandlerId id) {
    listeners_.unregister(name, id);
}

void EventTarget::removeAllEventListeners() {
    listeners_.unregisterAll();
}

int EventTarget::dispatchEvent(TargetEvent event) {
    event.target = this;
    // The payload points at the local `event`, so a listener must copy what it wants to keep after
    // the call.
    return listeners_.dispatch(event.name, Payload(event)).value_or(0);
}

namespace Mediator {
namespace {

EventTarget& instance() {
    // Built on first use, so listeners can be added whatever the order in which other globals are
    // initialised.
    static EventTarget target;
    return target;
}

}

int dispatch(TargetEvent event) {
    return instance().dispatchEvent(std::move(event));
}

HandlerId addListener(std::string_view eventName, Callback<void(const TargetEvent&)> listener) {
    return instance().addEventListener(eventName, std::move(listener));
}

}
