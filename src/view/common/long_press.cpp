/*
 * Times a press frame by frame: Began starts the timer, Moved leaves it running, and the other
 * phases cancel it.
 */
#include "view/common/long_press.h"

#include "engine/clock.h"

namespace {

constexpr const char* kTask = "longPress";
constexpr double kHoldSeconds = 0.3;

}

void onLongPress(const Ref<List>& list, Callback<void(int index)> onHold) {
    list->on(List::kTouch, [owner = list.get(), onHold](const ListEvent& touch) {
        if (touch.state == engine::TouchPhase::Moved) return;
        // Drops the timer of an earlier touch too, so two presses never run side by side under the
        // one task name.
        owner->removeEnterFrame(kTask);
        if (touch.state != engine::TouchPhase::Began) return;
        owner->addEnterFrame(kTask, [owner, onHold, index = touch.index, start = engine::clock::monotonic()](double) {
            if (engine::clock::monotonic() - start <= kHoldSeconds) return;
            // A press that has begun to scroll, or to lift the item, is no hold.
            if (std::exchange(owner->isTap, false)) onHold(index);
            owner->removeEnterFrame(kTask);
        });
    });
}
