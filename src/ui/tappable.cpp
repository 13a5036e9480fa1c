#include "ui/tappable.h"

#include "engine/node.h"

#include <cmath>

using engine::TouchPhase;
using engine::Vec2;

void Tappable::toTouchable() {
    if (node_.hasTouchHandler()) return;
    node_.setSwallowsTouches(true);
    node_.setTouchHandler([this](const engine::Touch& touch) {
        dispatchTouch(touch.phase == TouchPhase::Cancelled ? TouchPhase::Ended : touch.phase, touch.position);
        return true;
    });
}

void Tappable::removeTouchable() {
    node_.setTouchHandler({});
}

void Tappable::clearTouch() {
    removeTap();
    removeTouch();
}

void Tappable::setTapGroup(const std::string& groupName, const Ref<engine::Node>& target) {
    tapGroupName = groupName;
    customTapTarget = target;
}

void Tappable::forceTouch(TouchPhase phase, Vec2 point) {
    if (touchHandler) dispatchTouch(phase, point);
}

bool Tappable::getTouchOver(Vec2 point) const {
    const auto parent = node_.getParent();
    const Vec2 offset = (parent ? parent->toLocal(point) : point) - node_.getPosition();
    return std::abs(offset.x) <= width / 2 && std::abs(offset.y) <= height / 2;
}

Vec2 Tappable::getGlobalPosition() const {
    const auto parent = node_.getParent();
    const Vec2 center = parent ? parent->toScreen(node_.getPosition()) : node_.getPosition();
    return {center.x - width / 2, center.y + height / 2};
}

Ref<engine::Node> Tappable::feedbackTarget() const {
    return customTapTarget ? customTapTarget.lock() : refOf(&node_);
}
