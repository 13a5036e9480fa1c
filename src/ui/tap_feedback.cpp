#include "ui/tap_feedback.h"

#include "engine/node.h"
#include "engine/scheduler.h"
#include "runtime/sound.h"
#include "ui/ui_manager.h"

namespace TapFeedback {
namespace {

using engine::Node;
using engine::TouchPhase;

constexpr double kScaledPress = 0.95;
constexpr double kShiftedPress = 0.96;
constexpr double kShift = 0.02;
constexpr double kManualPressSeconds = 0.1;

/// A node that is held down, where it stood before, and the list that it is a cell of.
struct Pressed {
    Weak<Node> node;
    engine::Vec2 position;
    Weak<Node> container;
};

std::vector<Pressed> pressed;

void releaseIf(const Callback<bool(const Pressed&)>& isMeant) {
    std::erase_if(pressed, [&](const Pressed& press) {
        if (!press.node) return true;
        if (!isMeant(press)) return false;
        press.node->setScale(1);
        press.node->setPosition(press.position);
        return true;
    });
}

/// For a node that is anchored at its corner: it moves inwards as it shrinks.
void pressShifted(const Ref<Node>& node, bool down, const Ref<Node>& container) {
    releaseIf([&](const Pressed& press) { return press.node.lock() == node; });
    if (!down) return;
    pressed.push_back({node, node->getPosition(), container});
    const engine::Size size = node->getContentSize();
    node->setScale(kShiftedPress);
    node->setPosition(node->getPosition() + engine::Vec2{size.width, size.height} * kShift);
}

void pressSlot(const Ref<Node>& node, bool down) {
    pressShifted(node, down, {});
}

void pressButton(const Ref<Node>& node, bool down) {
    node->setScale(down ? kScaledPress : 1);
}

void playClick() {
    Sound::playSound("ui_click");
}

void registerPressGroup(const std::string& name, void (*press)(const Ref<Node>&, bool down)) {
    const auto onTap = [press](const Ref<Node>& node, bool isManual, const Callback<void()>& onComplete) {
        playClick();
        if (!node || !isManual) return;
        press(node, true);
        engine::Scheduler::after(kManualPressSeconds, [=] {
            press(node, false);
            onComplete();
        });
    };
    const auto onTouch = [press](const Ref<Node>& node, TouchPhase phase, const Ref<Node>&) {
        if (node && phase != TouchPhase::Moved) press(node, phase == TouchPhase::Began);
    };
    UIManager::setTapCallback(name, onTap, onTouch);
}

/// The list may have scrolled since the press, so the cell that the last event names is not the one to release.
void touchCell(const Ref<Node>& cell, TouchPhase phase, const Ref<Node>& list) {
    if (!list || phase == TouchPhase::Moved) return;
    releaseIf([&](const Pressed& press) { return press.container.lock() == list; });
    if (cell && phase == TouchPhase::Began) pressShifted(cell, true, list);
}

}

void registerGroups() {
    registerPressGroup("button_click", pressButton);
    registerPressGroup("slot_click", pressSlot);
    UIManager::setTapCallback("bg_click", playClick);
    UIManager::setTapCallback("list_click", playClick, touchCell);
    UIManager::setTapCallback("list_click_mute", {}, touchCell);
}

engine::Vec2 restingPosition(const Node& node) {
    for (const Pressed& press : pressed) {
        if (press.node.lock() == &node) return press.position;
    }
    return node.getPosition();
}

}
