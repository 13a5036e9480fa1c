/*
 * Runs a screen's start-up in a fixed order, ties its listeners to its lifetime and closes it
 * through the pop-up stack. setUp builds the layout before init, so initUI, refresh and subscribe
 * find its elements in place.
 */
#include "ui/ui_base.h"

#include "ui/pop_manager.h"

void UI_base::setUp() {
    UILayout::setUp();
    init();
}

void UI_base::init() {
    initUI();
    refresh();
    subscribe();
}

HandlerId UI_base::safeListen(const Ref<EventTarget>& target, const std::string& eventName,
                              Callback<void(const TargetEvent&)> listener) {
    const HandlerId id = target->addEventListener(eventName, std::move(listener));
    // The weak link lets the target die before the screen without being kept alive by this
    // cleanup.
    addNodeListener(engine::NodeEvent::Cleanup, [link = Weak<EventTarget>(target), eventName, id] {
        if (link) link->removeEventListener(eventName, id);
    });
    return id;
}

void UI_base::setTouchDisableTag(const Ref<UIComponent>& node, const std::string& tag, bool enabled) {
    // Erasing first keeps a tag from being listed twice. With tags a and b set, removing a leaves
    // the node untouchable until b goes too.
    std::erase(node->touchDisableTags, tag);
    if (enabled) node->touchDisableTags.push_back(tag);
    if (node->touchDisableTags.empty()) {
        node->toTouchable();
    } else {
        node->removeTouchable();
    }
}

Ref<FrameTasks> UI_base::extendEnterFrame(const Ref<engine::Node>& node) {
    if (auto own = node.as<FrameTasks>()) return own;
    // The tasks ride on a child, which lives and runs exactly as long as the node does.
    struct Carrier : engine::Node, FrameTasks {
        Carrier() : FrameTasks(static_cast<Node&>(*this)) {}
    };
    // A carrier from an earlier call is used again, so a node's tasks stay in one place.
    for (const auto& child : node->getChildren()) {
        if (auto carrier = child.as<Carrier>()) return carrier;
    }
    return node->add<Carrier>();
}

void UI_base::closeSelf(Callback<void()> callback) {
    PopManager::closeTo(refOf(this), std::move(callback));
}

Ref<UIComponent> UI_base::coverScreen(const std::string& tag) {
    const auto cover = blockTouches(tag);
    cover->setOpacity(0);
    return cover;
}

Ref<UIComponent> UI_base::closeButton(const std::string& tag) {
    return button(tag, [this] { closeSelf(); });
}
