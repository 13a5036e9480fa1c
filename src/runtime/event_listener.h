#pragma once

#include "base/callback.h"
#include "runtime/event_name.h"

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

/// What an event carries, borrowed for the length of the dispatch.
class Payload {
public:
    Payload() = default;
    template <class T>
    explicit Payload(const T& value) : value_(&value), type_(&typeid(T)) {}

    /// An event that was raised by its bare name, as scripts do, carries a default `T`. Another type is an `Error`.
    template <class T>
    const T& as() const {
        if constexpr (std::default_initializable<T>) {
            static const T none{};
            if (!value_) return none;
        }
        return *static_cast<const T*>(checked(typeid(T)));
    }

private:
    const void* checked(const std::type_info& wanted) const;

    const void* value_ = nullptr;
    const std::type_info* type_ = nullptr;
};

/// Takes the `Payload`, or nothing.
using EventHandler = Callback<void(const Payload&)>;

/// Takes what a `Signal<T>` carries, or nothing.
template <class T>
using OnSignal = Callback<void(const typename Signal<T>::Type&)>;

/// A handler's slot, unique within one event name only and reused once it is free. 0 is none.
using HandlerId = int;

/// Registries of handlers by event name. An error in a handler reaches whoever dispatched and ends that dispatch.
namespace event_listener {

template <class T>
EventHandler unwrapping(OnSignal<T> handler) {
    return [handler = std::move(handler)](const Payload& payload) { handler(payload.as<T>()); };
}

/// One handler for each name; a later one replaces it.
class Single {
public:
    void registerHandler(std::string_view name, EventHandler handler);
    void unregister(std::string_view name);
    void unregisterAll();
    /// The number of handlers called.
    int dispatch(std::string_view name, const Payload& payload = {});

private:
    std::map<std::string, EventHandler, std::less<>> handlers_;
};

/// Any number of handlers for each name, in numbered slots. A dispatch calls the slots that existed when it began.
class Multi {
public:
    /// Takes the first free slot.
    HandlerId registerHandler(std::string_view name, EventHandler handler);
    void unregister(std::string_view name, HandlerId id);
    void unregisterAll();
    /// The number of handlers called; absent for a name that never had one.
    std::optional<int> dispatch(std::string_view name, const Payload& payload = {});

    /// The handler in that slot, or an absent one.
    EventHandler handlerAt(std::string_view name, HandlerId id) const;

    /// How many slots hold a handler, over all names.
    int count() const;

private:
    std::map<std::string, std::vector<EventHandler>, std::less<>> slots_;
};

}

class EventTarget;

struct TargetEvent {
    std::string name;
    Payload payload;
    /// Set by `dispatchEvent`.
    EventTarget* target = nullptr;
};

/// A base or member for whatever raises events of its own. Nodes get their life-cycle events from the engine.
class EventTarget {
public:
    HandlerId addEventListener(std::string_view name, Callback<void(const TargetEvent&)> listener);
    void removeEventListener(std::string_view name, HandlerId id);
    void removeAllEventListeners();
    /// The number of listeners called.
    int dispatchEvent(TargetEvent event);

private:
    event_listener::Multi listeners_;
};

/// One process-wide `EventTarget`.
namespace Mediator {

int dispatch(TargetEvent event);
HandlerId addListener(std::string_view eventName, Callback<void(const TargetEvent&)> listener);

}
