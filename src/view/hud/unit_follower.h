#pragma once

#include "base/ref.h"
#include "runtime/event_listener.h"

#include <map>
#include <string>
#include <type_traits>

/// A widget's listeners on one unit or caster, at most one for each event. They end with it.
class UnitFollower {
public:
    UnitFollower() = default;
    UnitFollower(const UnitFollower&) = delete;
    UnitFollower& operator=(const UnitFollower&) = delete;
    ~UnitFollower() { dropAll(); }

    /// Drops the listeners on the earlier source. `source` is an `EventTarget`.
    void setSource(const Ref<Object>& source);

    void follow(const std::string& event, Callback<void()> listener);
    void follow(EventName event, Callback<void()> listener) { follow(std::string(event.text()), std::move(listener)); }

    /// For an event that carries a `T`.
    template <class T>
    void follow(const std::string& event, OnSignal<T> listener) {
        listen(event, event_listener::unwrapping<T>(std::move(listener)));
    }
    template <class T>
    void follow(Signal<T> signal, std::type_identity_t<OnSignal<T>> listener) {
        follow<T>(std::string(signal.name.text()), std::move(listener));
    }

    template <class T>
    void follow(const FamilyEvent<T>& event, std::type_identity_t<OnSignal<T>> listener) {
        follow<T>(event.name, std::move(listener));
    }
    void follow(const FamilyEvent<void>& event, Callback<void()> listener) { follow(event.name, std::move(listener)); }

    void drop(const std::string& event);
    void drop(EventName event) { drop(std::string(event.text())); }
    void dropAll();

private:
    void listen(const std::string& event, EventHandler handler);
    EventTarget* target() const;

    Weak<Object> source_;
    std::map<std::string, HandlerId> handles_;
};
