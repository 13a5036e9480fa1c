#include "engine/input.h"
#include "engine/pointer.h"

#include <algorithm>
#include <set>

#include "engine/director.h"
#include "engine/internal/listeners.h"
#include "engine/internal/node_access.h"
#include "engine/internal/window.h"
#include "engine/scene.h"

namespace engine::Input {
namespace {

/// The touch under way.
struct Gesture {
    Touch last;
    std::vector<Weak<Node>> claimers;
};

struct AnyKey {
    bool operator==(const AnyKey&) const = default;
};

Ref<Gesture> gesture;
/// The nodes that take the touches on the bars, in the order they asked.
std::vector<Weak<Node>> barTakers;
Listeners<AnyKey, const KeyEvent&> keyListeners;
Weak<TextReceiver> textReceiver;
Rect textArea;
/// Keys that went down in a text receiver. Their release is nobody else's business.
std::set<Key> typedKeys;
bool pointerIsMouse = false;

std::vector<Ref<Node>> touchablesAt(Vec2 position) {
    std::vector<Ref<Node>> found;
    if (const auto scene = Director::runningScene())
        protect([&] { found = NodeAccess::touchablesAt(*scene, position); });
    return found;
}

bool takesBarTouches(const Ref<Node>& node) {
    std::erase_if(barTakers, [](const Weak<Node>& taker) { return !taker.lock(); });
    return std::ranges::any_of(barTakers, [&](const Weak<Node>& taker) { return taker.lock() == node; });
}

/// Of the nodes that would take a touch at a point of the screen's edge, those that cover the whole screen and take the
/// touches on the bars beside it, up to the first that covers it and does not. One that only watches the touches over
/// it and lets them through, as a catcher of swipes, keeps none from those below.
std::vector<Ref<Node>> barTouchablesAt(Vec2 edge) {
    std::vector<Ref<Node>> found;
    protect([&] {
        for (const Ref<Node>& node : touchablesAt(edge)) {
            if (!coversScreen(*node)) continue;
            if (!takesBarTouches(node)) {
                if (NodeAccess::swallowsTouches(*node)) return;
                continue;
            }
            found.push_back(node);
        }
    });
    return found;
}

void beginGesture(Vec2 position, const std::vector<Ref<Node>>& offeredTo) {
    cancelTouch();
    if (!textArea.contains(position)) endTextInput();

    const Touch touch{TouchPhase::Began, position, position, position};
    const auto begun = gesture = make<Gesture>(Gesture{touch});
    for (const Ref<Node>& node : offeredTo) {
        // The node counts as a claimer while it is asked, in case its own handler cancels the touch.
        begun->claimers.push_back(node);
        const bool claimed = NodeAccess::sendTouch(*node, touch);
        if (gesture != begun || (claimed && NodeAccess::swallowsTouches(*node))) return;
        if (!claimed) begun->claimers.pop_back();
    }
}

void continueGesture(TouchPhase phase, Vec2 position) {
    const Ref<Gesture> current = gesture;
    if (!current) return;
    const Touch touch{phase, position, current->last.position, current->last.start};
    current->last = touch;
    if (phase != TouchPhase::Moved) gesture.reset();

    for (const Weak<Node>& claimer : current->claimers) {
        if (phase == TouchPhase::Moved && gesture != current) return;
        if (const Ref<Node> node = claimer.lock()) NodeAccess::sendTouch(*node, touch);
    }
}

void tellReceiver(const Callback<void(TextReceiver&)>& message) {
    if (const auto receiver = textReceiver.lock()) protect([&] { message(*receiver); });
}

}

void touch(TouchPhase phase, Vec2 position) {
    if (phase == TouchPhase::Began) return beginGesture(position, touchablesAt(position));
    continueGesture(phase, position);
}

void touchOnBar(Vec2 edge) {
    beginGesture(edge, barTouchablesAt(edge));
}

void takeBarTouches(const Ref<Node>& node) {
    if (!takesBarTouches(node)) barTakers.emplace_back(node);
}

void cancelTouch() {
    if (gesture) continueGesture(TouchPhase::Cancelled, gesture->last.position);
}

Ref<Node> topTouchable(Vec2 position) {
    const auto nodes = touchablesAt(position);
    return nodes.empty() ? nullptr : nodes.front();
}

bool coversScreen(const Node& node) {
    const Size view = Director::viewSize();
    return node.hitTest({0, 0}) && node.hitTest({view.width, 0}) && node.hitTest({0, view.height}) &&
           node.hitTest({view.width, view.height});
}

bool isPointerMouse() {
    return pointerIsMouse;
}

void setPointerMouse(bool isMouse) {
    pointerIsMouse = isMouse;
}

void key(const KeyEvent& event) {
    if (event.pressed && textReceiver && !event.repeat) typedKeys.insert(event.key);
    const bool typed = event.pressed ? static_cast<bool>(textReceiver) : typedKeys.erase(event.key) > 0;
    if (typed) return tellReceiver([&](TextReceiver& receiver) { receiver.onKey(event); });
    if (event.repeat) return;

    if (const auto scene = Director::runningScene()) {
        for (const Ref<Node>& node : NodeAccess::keyHandlers(*scene)) NodeAccess::sendKey(*node, event);
    }
    keyListeners.call({}, event);
}

void text(std::string_view text) {
    tellReceiver([&](TextReceiver& receiver) { receiver.onText(text); });
}

void composition(std::string_view text) {
    tellReceiver([&](TextReceiver& receiver) { receiver.onComposition(text); });
}

int addKeyListener(Callback<void(const KeyEvent&)> listener) {
    return keyListeners.add({}, std::move(listener));
}

void removeKeyListener(int id) {
    keyListeners.remove(id);
}

void beginTextInput(Weak<TextReceiver> receiver, const Rect& area) {
    if (textReceiver.lock() != receiver.lock()) endTextInput();
    textReceiver = std::move(receiver);
    textArea = area;
    Window::startTextInput(area);
}

void endTextInput() {
    const auto receiver = std::exchange(textReceiver, {}).lock();
    Window::stopTextInput();
    if (receiver) protect([&] { receiver->onTextInputEnded(); });
}

void reset() {
    gesture.reset();
    barTakers.clear();
    keyListeners.clear();
    textReceiver.reset();
    typedKeys.clear();
}

}
