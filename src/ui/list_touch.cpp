/*
 * Sorts a touch into tap, scroll or pick, and runs the fling after a scroll. A touch begins as a
 * tap; once it has moved by `dragThreshold`, `startDrag` tries a pick and otherwise lets the
 * content follow. `drag_` holds the state of the touch until it ends or is cancelled. Listeners
 * may end or replace it at any event, so the handlers work on a reference of their own.
 */
#include "engine/clock.h"
#include "ui/list.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cmath>

using engine::TouchPhase;
using engine::Vec2;

namespace {

/// In pixels per frame.
constexpr double kRestingSpeed = 1;
constexpr double kMaxOvershoot = 32;
constexpr double kBounceSeconds = 0.1;

}

void List::setTouchDelegate() {
    setTouchHandler({}); // it would swallow the touches before its container saw them
}

bool List::onTouch(TouchPhase phase, Vec2 screen) {
    const Ref<List> self = refOf(this); // a listener may close the screen
    const Vec2 point = toLocal(screen);
    if (UIManager::isLocked()) return false;
    if (phase == TouchPhase::Began) return onTouchBegan(point);
    if (!drag_) return false;
    if (phase == TouchPhase::Moved) onTouchMoved(point);
    if (phase == TouchPhase::Ended) onTouchEnded(point);
    if (phase == TouchPhase::Cancelled) onTouchCancelled();
    return true;
}

bool List::onTouchBegan(Vec2 point) {
    if (!touchRect.contains(point)) return false;
    abandonPick(); // of a touch whose end the input lock has hidden
    landPick();
    // Stops a fling or animation, so that the finger catches the content where it is.
    stopMove();
    bouncValue = 0;
    isTap = true;
    const auto drag = make<Drag>(Drag{requestedOffset_, point, {along(point), engine::clock::monotonic()}});
    drag_ = drag;
    onTouchListIcon(point, TouchPhase::Began);
    // Goes through the local reference, because a listener of the touch event may have cleared
    // `drag_`.
    drag->candidate = pickCandidateAt(point);
    return true;
}

void List::onTouchMoved(Vec2 point) {
    const Ref<Drag> drag = drag_;
    const Vec2 moved = point - drag->start;
    const bool leftAlong = std::abs(along(moved)) >= dragThreshold;
    const bool leftAcross = pickRules_ && std::abs(across(moved)) >= dragThreshold;
    if (isTap && (leftAlong || leftAcross)) startDrag(*drag, point);
    // A listener called by `startDrag` may have cancelled this touch or begun another.
    if (drag_ != drag) return;

    if (drag->pick) return movePick(*drag, point);
    drag->speed.follow(along(point), engine::clock::monotonic(), stdDragTime);
    if (isTap) return onTouchListIcon(point, TouchPhase::Moved);
    setContentOffset(drag->startOffset + along(point - drag->start));
}

void List::startDrag(Drag& drag, Vec2 point) {
    isTap = false;
    tryPick(drag, point);
    if (!drag.pick) {
        // The content begins to follow from here, without a jump.
        const double step = along(point) > along(drag.start) ? dragThreshold : -dragThreshold;
        // With a start of 100, a threshold of 10 and the finger at 112, the start becomes 110, so
        // the content moves by 2 and not by 12.
        drag.start += isVertical() ? Vec2(0, step) : Vec2(step, 0);
    }
    onTouchListIcon(point, TouchPhase::Cancelled);
    onMoveStart();
}

void List::onTouchEnded(Vec2 point) {
    // Cleared before any listener runs, so the touch counts as over for them.
    const Ref<Drag> drag = std::exchange(drag_, nullptr);
    drag->speed.follow(along(point), engine::clock::monotonic(), stdDragTime);
    onTouchListIcon(point, TouchPhase::Ended);
    if (bouncValue != 0) raiseEvent(kBouncRelease, bouncValue);
    giveTouchFeedback({}, TouchPhase::Ended);

    if (isTap) {
        onTouchEndedWithTap(point);
    } else if (drag->pick) {
        endPick(*drag->pick, point);
    } else {
        onTouchEndedWithoutTap(drag->speed.value);
    }
}

void List::onTouchEndedWithTap(Vec2 point) {
    // A tap may have caught a fling, whose thumbs are still showing: `stopMove` does not fade
    // them.
    onMoveStop();
    onTapListIcon(point);
}

void List::onTouchEndedWithoutTap(double releaseSpeed) {
    // The thumbs fade when this animation arrives, so `onMoveStop` is not called here.
    if (const std::optional<double> end = getOverRange()) return setContentOffset(*end, true);
    const bool flings = std::abs(releaseSpeed) > inertialThreshold;
    speed_ = flings ? releaseSpeed : 0;
    flings ? addEnterFrame(kFlingTask, [this] { inertialScroll(); }) : onMoveStop();
}

void List::onTouchCancelled() {
    // Has to come before `drag_` is cleared, since it finds the pick there.
    abandonPick();
    drag_ = nullptr;
    giveTouchFeedback({}, TouchPhase::Cancelled);
}

void List::inertialScroll() {
    // Runs once per frame: a speed of 20 with a decay of 0.9 moves the content by 18, then by
    // 16.2.
    speed_ *= speedDecay;
    if (std::abs(speed_) < kRestingSpeed) {
        removeEnterFrame(kFlingTask);
        onMoveStop();
    }
    const double target = requestedOffset_ + speed_;
    const std::optional<double> end = getOverRange(target);
    if (!end) return setContentOffset(target);
    removeEnterFrame(kFlingTask);
    // With an end of 620, a target of 700 is cut to 652 for a moment, and the next call brings the
    // content back to 620.
    setContentOffset(std::clamp(target, *end - kMaxOvershoot, *end + kMaxOvershoot));
    setContentOffset(*end, true, kBounceSeconds);
}

void List::giveTouchFeedback(const Ref<UILayout>& ui, TouchPhase state) {
    UIManager::callTapCallbackTouch(tapGroupName, ui, state, refOf(this));
}

void List::onTouchListIcon(Vec2 point, TouchPhase state) {
    const std::optional<int> index = itemAt(point);
    if (!index) return;
    const ListEvent event = eventFor(*index, point, state);
    giveTouchFeedback(event.ui, state);
    raiseEvent(kTouch, event);
}

void List::onTapListIcon(Vec2 point) {
    const std::optional<int> index = itemAt(point);
    if (!index) return;
    // Taken before the selection changes, as a listener or hook called by that may refill the
    // list.
    const ListEvent event = eventFor(*index, point);
    if ((selectEnabled_ || multiSelectEnabled_) && !selectManual_) setSelectedIndex(index);
    UIManager::callTapCallback(tapGroupName, event.ui);
    raiseEvent(kTap, event);
}
