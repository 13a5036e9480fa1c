/*
 * Lets a slot be tapped, touched or dragged through its "bg" part; without that part it takes no
 * touches. addTap chooses between a plain tap and the drag gesture when it is called, so drag_
 * must be set before. A drag runs from onDragTouch through dragTo to flyHome, with gesture_
 * holding the current touch and pendingReturn_ the home of an unfinished flight.
 */
#include "view/common/drop_slot.h"

#include "engine/action.h"
#include "model/drop/drop_manager.h"
#include "ui/tap_feedback.h"

#include <cmath>

namespace {

constexpr const char* kTapGroup = "slot_click";
constexpr int kDragLift = 100;
constexpr double kReturnSeconds = 0.2;

}

void DropSlot::toTouchable() {
    if (const auto bg = part("bg")) bg->toTouchable();
}

void DropSlot::setTapGroup(const std::string& name) {
    if (const auto bg = part("bg")) bg->setTapGroup(name, refOf(this));
}

void DropSlot::addTap(TapHandler handler) {
    const auto bg = part("bg");
    if (!bg) return;
    toTouchable();
    setTapGroup(kTapGroup);
    if (drag_) {
        bg->addTouch([this, handler](engine::TouchPhase phase, engine::Vec2 at) { onDragTouch(phase, at, handler); });
    } else {
        bg->addTap(std::move(handler));
    }
}

void DropSlot::addTouch(TouchHandler handler) {
    if (const auto bg = part("bg")) bg->addTouch(std::move(handler));
}

void DropSlot::setDetailEnabled(bool on) {
    detailEnabled = on;
    const auto bg = part("bg");
    if (!bg) return;
    if (!on) return bg->removeTouchable();
    toTouchable();
    setTapGroup(kTapGroup);
    bg->addTap([this] { DropManager::popDetail(rewardInfo(entry_)); });
}

void DropSlot::onDragTouch(engine::TouchPhase phase, engine::Vec2 point, const TapHandler& onTap) {
    if (phase == engine::TouchPhase::Began) {
        // A slot that is caught on its way home has its home there, not where it was caught.
        const engine::Vec2 home = pendingReturn_.value_or(TapFeedback::restingPosition(*this));
        gesture_ = {.zOrder = getDepth(), .home = home, .start = point};
    } else if (phase == engine::TouchPhase::Moved) {
        dragTo(point);
    } else if (gesture_.isTap) {
        onTap(point);
    } else {
        // The flight starts before the handler runs, so the handler can cut it short with
        // stopDragAnimation, which does nothing while no return is pending.
        flyHome();
        drag_->dragOverHandler(point);
    }
}

void DropSlot::dragTo(engine::Vec2 point) {
    // A copy, so the handlers stay valid even if one of them replaces drag_.
    const Drag drag = *drag_;
    const engine::Vec2 moved = point - gesture_.start;
    if (gesture_.isTap) {
        // A refused drag leaves the gesture a tap.
        if (drag.checkDragFunc && !drag.checkDragFunc()) return;
        // The axes are measured apart: with a threshold of 10, a move of (9, 9) is still a tap and
        // (10, 0) starts the drag.
        if (std::abs(moved.x) < dragThreshold && std::abs(moved.y) < dragThreshold) return;
        gesture_.isTap = false;
        drag.dragStartHandler(point);
    }
    setPosition(gesture_.home + moved);
    setDepth(gesture_.zOrder + kDragLift);
    drag.dragMovedHandler(point);
}

void DropSlot::flyHome() {
    using namespace engine::action;
    setDepth(gesture_.zOrder);
    stopAllActions();
    pendingReturn_ = gesture_.home;
    runAction(sequence(
        {moveTo(kReturnSeconds, gesture_.home, engine::Ease::OutSine), call([this] { pendingReturn_.reset(); })}));
}

void DropSlot::stopDragAnimation(bool hide) {
    if (!pendingReturn_) return;
    // This also drops the closing call that would have reset pendingReturn_, so it is emptied by
    // hand below.
    stopAllActions();
    setPosition(*std::exchange(pendingReturn_, {}));
    setVisible(!hide);
}
