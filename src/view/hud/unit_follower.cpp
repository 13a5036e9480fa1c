/*
 * Ties a widget's listeners to one event source, held weakly, and keeps the handle of each by
 * event name. Every follow ends in listen, which replaces the earlier listener for that event.
 * Once the source is gone, target gives null, and dropping merely forgets the handle.
 */
#include "view/hud/unit_follower.h"

void UnitFollower::setSource(const Ref<Object>& source) {
    // Must come before the change of source_, because drop removes listeners from the source that
    // is current.
    dropAll();
    source_ = source;
}

void UnitFollower::follow(const std::string& event, Callback<void()> listener) {
    listen(event, [listener = std::move(listener)] { listener(); });
}

void UnitFollower::listen(const std::string& event, EventHandler handler) {
    drop(event);
    // With no source, or one that is not an EventTarget, nothing is registered or remembered, so
    // follow has to come after setSource.
    if (!target()) return;
    handles_[event] = target()->addEventListener(
        event, [handler = std::move(handler)](const TargetEvent& raised) { handler(raised.payload); });
}

void UnitFollower::drop(const std::string& event) {
    // Takes the entry out even when the source is gone, which is what lets the loop in dropAll
    // end.
    const auto handle = handles_.extract(event);
    if (handle && target()) target()->removeEventListener(event, handle.mapped());
}

void UnitFollower::dropAll() {
    while (!handles_.empty()) drop(std::string(handles_.begin()->first));
}

EventTarget* UnitFollower::target() const {
    return dynamic_cast<EventTarget*>(source_.lock().get());
}
