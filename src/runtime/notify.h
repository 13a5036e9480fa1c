#pragma once

#include "runtime/event_listener.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {
class Node;
}

/// The process-wide event bus. An event is an `EventName`, or a `Signal<T>` when it carries something; any event can be
/// heard by its name alone. Both are constants of the sender's header.
///
///     notify::safeRegister(this, LayerConfig::kPopClear, [this] { showNext(); });
///     notify::safeRegister(this, Modao::kManaChanged, [this](int mana) { showMana(mana); });
///     notify::dispatch(Modao::kManaChanged, mana);
namespace notify {

/// The handler stays until it is unregistered.
HandlerId registerHandler(EventName name, EventHandler handler);
/// The handler goes when `view` is cleaned up.
HandlerId safeRegister(engine::Node* view, EventName name, EventHandler handler);
/// The handler hears the next time only, and not at all once `view` is cleaned up.
HandlerId safeRegisterOnce(engine::Node* view, EventName name, Callback<void()> handler);
/// 0 is ignored.
void unregister(EventName name, HandlerId id);
void dispatch(EventName name, const Payload& payload = {});
/// How many handlers are registered.
int handlerCount();
/// Drops every handler, as the end of the client's run does; for a test that ends one and starts the next in process.
void unregisterAll();

template <class T>
HandlerId registerHandler(Signal<T> signal, OnSignal<T> handler) {
    return registerHandler(signal.name, event_listener::unwrapping<T>(std::move(handler)));
}

template <class T>
HandlerId safeRegister(engine::Node* view, Signal<T> signal, OnSignal<T> handler) {
    return safeRegister(view, signal.name, event_listener::unwrapping<T>(std::move(handler)));
}

template <class T>
void unregister(Signal<T> signal, HandlerId id) {
    unregister(signal.name, id);
}

template <class T>
void dispatch(Signal<T> signal, const typename Signal<T>::Type& value) {
    dispatch(signal.name, Payload(value));
}

/// Holds a function until it is taken, or until its view is cleaned up.
class OneShot {
public:
    OneShot(engine::Node* view, std::shared_ptr<void> function);

    /// Null from the second time on, and once the view has gone.
    std::shared_ptr<void> take() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

template <class F>
struct SafeFunction {
    OneShot shot;

    template <class... Args>
    std::invoke_result_t<F&, Args...> operator()(Args&&... args) const {
        if (const auto function = shot.take()) return (*static_cast<F*>(function.get()))(std::forward<Args>(args)...);
        return std::invoke_result_t<F&, Args...>();
    }
};

/// `function` as a callback that runs at most once, and not at all after `view` was cleaned up: it may hold `this`.
template <class F>
SafeFunction<F> safeFunc(engine::Node* view, F function) {
    return {OneShot(view, std::shared_ptr<void>(new F(std::move(function))))};
}

}
