/*
 * Lifts an entry out of the list, carries it over the running scene under the finger, and flies it
 * back on release. `tryPick` starts from the candidate noted when the touch began, `movePick`
 * follows the finger, and `endPick` starts the flight that `landPick` finishes. The lifted node is
 * recorded in `drag_->pick` during the touch and in `afterPick_` during the flight, so
 * `abandonPick` undoes the first state and `landPick` the second.
 */
#include "base/callback.h"
#include "base/ref.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "runtime/app.h"
#include "ui/layer_config.h"
#include "ui/list.h"
#include "ui/question.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <cmath>

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr double kFlightSeconds = 0.1;

/// How much layouts are scaled on a narrow view, if they are.
std::optional<double> layoutScale() {
    const double scale = UIManager::getBigScale();
    return scale > 0 && scale != 1 ? std::optional(scale) : std::nullopt;
}

}

void List::setPickable(bool pickable, const PickRules& rules) {
    pickRules_ = pickable ? std::optional(rules) : std::nullopt;
}

Ref<engine::Node> List::getPickNode(UILayout& ui) {
    return refOf(&ui);
}

void List::Lifted::putBack() const {
    if (node->isCleanedUp()) return; // a refill has replaced it
    // With its old parent gone the node has no place to return to, and would otherwise stay on the
    // scene.
    if (parent->isCleanedUp()) return node->removeFromParent();
    // The parent comes first, since the saved position is in that parent's coordinates.
    node->moveToParent(*parent, depth);
    node->setPosition(position);
    if (scale) node->setScale(*scale);
}

std::optional<int> List::pickCandidateAt(Vec2 point) {
    const std::optional<int> index = pickRules_ ? itemAt(point) : std::nullopt;
    if (!index) return std::nullopt;
    // A bound that is not set is replaced by the index itself and so always holds. In a list with
    // several columns the bounds do not decide.
    const bool inBounds =
        *index >= pickRules_->minIndex.value_or(*index) && *index <= pickRules_->maxIndex.value_or(*index);
    const Ref<UILayout> ui = getCellUI(*index);
    return ui->isVisible() && canPickItem(*ui, *index, point) && (inBounds || cols > 1) ? index : std::nullopt;
}

void List::tryPick(Drag& drag, Vec2 point) {
    if (!drag.candidate || !pickRules_) return;
    // A list with nothing to scroll lets any move pick: a finger dragging an entry steeply along the axis would
    // otherwise only pull the content against its ends.
    const Range range = getMinMax();
    const bool scrolls = range.max > range.min;
    if (pickRules_->oneDirection && scrolls && std::abs(across(point - drag.start)) < dragThreshold) return;
    // The list may have changed since the touch began, so the same point must still give the same
    // entry.
    if (pickCandidateAt(drag.start) != drag.candidate) return;

    giveTouchFeedback({}, TouchPhase::Cancelled); // or the widget would come home to where its press had shifted it
    Pick& pick = drag.pick.emplace(Pick{eventFor(*drag.candidate)});
    // Without a node or a parent nothing is lifted, but the pick goes on and raises its events.
    const Ref<Node> node = getPickNode(*pick.event.ui);
    if (const Ref<Node> parent = node ? node->getParent() : nullptr) {
        const Vec2 position = node->getPosition();
        // Position, depth and screen position have to be read before the move to the scene changes
        // them.
        pick.lifted = {node, parent, position, node->getDepth(), std::nullopt, parent->toScreen(position)};
        node->moveToParent(*engine::Director::runningScene(), LayerConfig::pickCell);
        if (const std::optional<double> scale = layoutScale()) {
            pick.lifted->scale = node->getScale();
            node->setScale(*scale);
        }
    }
    // A copy, because the hook or a listener may abandon the pick, which empties the optional that
    // `pick` refers to.
    const ListEvent event = pick.event;
    pickItem(*event.ui, event.item, true);
    raisePick(kPickBegan, event, TouchPhase::Began, point);
}

void List::movePick(const Drag& drag, Vec2 point) {
    if (const std::optional<Lifted>& lifted = drag.pick->lifted) {
        // Computed from the start of the drag and not from the last move, so rounding does not add
        // up. At a layout scale of 1.5, a finger 30 away from the start puts the node 45 away.
        lifted->node->setPosition(lifted->screenPosition + (point - drag.start) * layoutScale().value_or(1));
    }
    raisePick(kPickMoved, drag.pick->event, TouchPhase::Moved, point);
}

void List::endPick(const Pick& pick, Vec2 point) {
    pick.event.ui->stopAllActions(); // a press or a hook of the list class may still be moving it
    // Set before the listeners run, so that one of them can already cut the flight short with
    // `stopPickAnimation`.
    afterPick_ = pick.lifted;
    if (afterPick_) {
        // The node flies on the scene and may outlast the list, hence the weak reference.
        const auto arrive = [list = weakOf(this)] {
            if (!list) return;
            list->landPick();
            list->resetHolder();
        };
        namespace action = engine::action;
        flight_ = afterPick_->node->runAction(
            action::sequence({action::moveTo(kFlightSeconds, afterPick_->screenPosition), action::call(arrive)}));
    } else {
        // No flight means no arrival to settle the thumbs, so they are told here.
        onMoveStop();
    }
    // Listeners hear of the end while a lifted node is still on its way back.
    raisePick(kPickEnded, pick.event, TouchPhase::Ended, point);
    pickItem(*pick.event.ui, pick.event.item, false);
}

void List::raisePick(Signal<ListEvent> signal, ListEvent event, TouchPhase state, Vec2 point) {
    event.state = state;
    event.point = toScreen(point);
    raiseEvent(signal, event);
    pickCallback_(event);
}

void List::stopPickAnimation(bool isHide) {
    if (!afterPick_) return;
    afterPick_->node->setVisible(!isHide);
    landPick();
    // `landPick` has stopped the flight, so its arrival callback will not do this.
    onMoveStop();
}

void List::landPick() {
    // Emptied first, which makes a second call do nothing: the arrival, a new touch and `onExit`
    // may each get here.
    const std::optional<Lifted> lifted = std::exchange(afterPick_, std::nullopt);
    if (!lifted) return;
    lifted->node->stopAction(flight_);
    lifted->putBack();
}

/// Ends a pick whose touch will not end, without any event.
void List::abandonPick() {
    const std::optional<Pick> pick = drag_ ? std::exchange(drag_->pick, std::nullopt) : std::nullopt;
    if (!pick) return;
    if (pick->lifted) pick->lifted->putBack();
    if (isRunning()) pickItem(*pick->event.ui, pick->event.item, false);
}

void List::onExit() {
    // During a scene change the pick and the flight are left as they are.
    if ((!drag_ && !afterPick_) || MyApp::sceneChanging()) return;
    onTouchCancelled();
    landPick();
}
