#include "ui/pop_manager.h"

#include "base/callback.h"
#include "base/error.h"
#include "base/ref.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/input.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/screens.h"
#include "runtime/sound.h"
#include "ui/layer_config.h"
#include "ui/question.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <vector>

namespace PopManager {
namespace {

using engine::Ease;
using engine::Node;
using namespace engine::action;

constexpr const char* kLockTag = "PopManager";
constexpr const char* kCloseButton = "close_pb";
constexpr engine::Color kCoveredTint{150, 150, 150};
constexpr int kMaskDepth = LayerConfig::sys - 1;
constexpr int kCoveredDepth = LayerConfig::sys - 2;
constexpr double kFadeSeconds = 0.1;
constexpr double kZoomSeconds = 0.2;
constexpr double kSlideDistance = 50;

struct Entry {
    Ref<Node> ui;
    Callback<void()> onClose;
    double maskOpacity;
    /// What this pop-up hid under it, to be shown again when it goes.
    std::vector<Weak<Node>> hidden;
    /// Its own close button, hidden while another pop-up covers it.
    Weak<Node> coveredClose;
};

/// The top one last.
std::vector<Entry> stack;
std::string backgroundName = "background";
Ref<UILayout> background;
std::optional<double> forcedOpacity;
bool holdsLocks = false;
/// The top pop-up when the last touch on the mask began.
Weak<Node> touchedOver;

auto findEntry(const Ref<Node>& ui) {
    return std::ranges::find(stack, ui.get(), [](const Entry& entry) { return entry.ui.get(); });
}

bool isStacked(const Ref<Node>& ui) {
    return findEntry(ui) != stack.end();
}

void playCloseSound() {
    Sound::playSound("ui_close");
}

void tint(const Ref<Node>& node, engine::Color color) {
    if (!node) return;
    node->setColor(color);
    node->setOpacity(255);
}

void showBackground() {
    background = UIManager::getUI(backgroundName);
    getMask()->toTouchable();
    // A tap closes the pop-up that it began over, and not one that opened while the finger was down, such as a defeat.
    getMask()->addTouch([](engine::TouchPhase phase, engine::Vec2) {
        if (phase == engine::TouchPhase::Began) touchedOver = top();
    });
    getMask()->addTap([] {
        if (top() && top() == touchedOver.lock()) close();
    });
    // The bars beside a narrow window's screen lie outside every box too.
    engine::Input::takeBarTouches(getMask());
    LayerConfig::addToScene(background, kMaskDepth);
    LayerConfig::setPopLocked(kLockTag, true);
    LayerConfig::setUiExist(kLockTag, true);
    holdsLocks = true;
}

/// The screen that a stacked node is, or else the first that it holds.
Ref<UILayout> screenOf(const Ref<Node>& popUp) {
    if (!popUp) return nullptr;
    if (const auto screen = popUp.as<UILayout>()) return screen;
    for (const auto& child : popUp->getChildren()) {
        if (const auto screen = child.as<UILayout>()) return screen;
    }
    return nullptr;
}

/// A covered pop-up's close button, peeking out beside a smaller one on top, would read as a second way out where
/// only a tap on the mask answers: it goes while the pop-up is covered. One that its screen hid stays as it was.
void hideCloseButton(Entry& entry) {
    const auto screen = screenOf(entry.ui);
    if (!screen || !screen->hasComponent(kCloseButton)) return;
    const auto button = screen->component(kCloseButton);
    if (!button->isVisible()) return;
    button->setVisible(false);
    entry.coveredClose = button;
}

void showCloseButton(Entry& entry) {
    if (const auto button = std::exchange(entry.coveredClose, {}).lock()) button->setVisible(true);
}

/// Dims what a new pop-up covers: the top one so far, or else the HUD.
void cover(const Ref<Node>& popUp) {
    if (!popUp) return tint(ports::mainHud(), kCoveredTint);
    popUp->setDepth(kCoveredDepth);
    tint(popUp, kCoveredTint);
    if (const auto entry = findEntry(popUp); entry != stack.end()) hideCloseButton(*entry);
    if (const auto screen = popUp.as<UI_base>()) screen->popDeactive();
}

void activate(const Ref<Node>& popUp) {
    if (const auto screen = popUp.as<UI_base>()) screen->popActive();
}

void uncoverTop() {
    const auto popUp = top();
    popUp->setDepth(LayerConfig::sys);
    popUp->setColor(engine::kWhite);
    showCloseButton(stack.back());
    activate(popUp);
    setMaskOpacity(getMaxOpacity());
    fadeinAnim(popUp);
}

/// Shows again what a pop-up that leaves the stack hid, unless one still stacked hides it too.
void showHidden(const Entry& leaving) {
    for (const Weak<Node>& weak : leaving.hidden) {
        const auto node = weak.lock();
        const bool isStillHidden = std::ranges::any_of(stack, [&node](const Entry& entry) {
            return std::ranges::any_of(entry.hidden, [&node](const Weak<Node>& other) { return other.lock() == node; });
        });
        if (node && !isStillHidden) node->setVisible(true);
    }
}

void push(const Ref<Node>& ui, const Options& options) {
    const auto covered = top();
    LayerConfig::addToScene(ui, LayerConfig::sys);
    std::vector<Weak<Node>> hidden;
    if (options.hidesCovered) {
        for (const Entry& entry : stack) {
            if (!entry.ui->isVisible()) continue;
            entry.ui->setVisible(false);
            hidden.emplace_back(entry.ui);
        }
    }
    stack.push_back({ui, options.onClose, options.maskOpacity, std::move(hidden)});
    setMaskOpacity(getMaxOpacity());
    // Before the animation, whose callback may run at once and open or close another.
    cover(covered);
    popinAnim(ui, options.onOpen, options.animType);
}

void closeLast(const Ref<Node>& ui, const Callback<void()>& callback) {
    fadeoutAnim(ui);
    // An `onClose` that closed the rest of the stack has seen to the background already.
    const auto leaving = std::exchange(background, {});
    if (!leaving) return callback();
    fadeoutAnim(leaving, callback);
    tint(ports::mainHud(), engine::kWhite);
    releaseLocksIfClear();
}

/// Closes from the top for as long as `ui` is stacked with more than `above` pop-ups over it.
void closeUntilAbove(const Ref<Node>& ui, int above) {
    while (isStacked(ui) && stack.end() - findEntry(ui) > above + 1) close({}, true);
}

/// Brings the node from `offset` to the origin along the offset's axis, and leaves its other coordinate alone.
void slideIn(const Ref<Node>& node, engine::Vec2 offset) {
    const auto place = [raw = node.get(), offset](double done) {
        if (offset.x != 0) raw->setPositionX(offset.x * (1 - done));
        if (offset.y != 0) raw->setPositionY(offset.y * (1 - done));
    };
    place(0);
    node->runAction(progress(kFadeSeconds, place, Ease::OutBack));
}

void zoomIn(const Ref<Node>& node) {
    const engine::Size view = engine::Director::viewSize();
    node->setContentSize(view);
    node->setAnchor({0.5, 0.5});
    node->setPosition(view.center());
    node->setScale(0);
    node->runAction(scaleTo(kZoomSeconds, 1, Ease::OutBack));
}

void takeNoTouches(const Ref<Node>& node) {
    node->setTouchHandler({});
    for (const auto& child : node->getChildren()) takeNoTouches(child);
}

}

void open(const Ref<Node>& ui, Options options) {
    const bool isFirst = stack.empty();
    if (!background) showBackground();
    push(ui, options);
    if (isFirst) activate(ui);
}

void replace(const Ref<Node>& ui, const Ref<Node>& replacedUI, Options options) {
    const auto replaced = findEntry(replacedUI);
    if (replaced == stack.end()) return open(ui, std::move(options));
    const Entry leaving = std::move(*replaced);
    stack.erase(replaced);
    showHidden(leaving);
    leaving.ui->removeFromParent();
    push(ui, options);
}

void close(Callback<void()> callback, bool isAll) {
    if (stack.empty()) return;
    const Entry closed = stack.back();
    stack.pop_back();
    showHidden(closed);
    protect(closed.onClose);
    if (stack.empty()) {
        closeLast(closed.ui, callback);
    } else {
        closed.ui->removeFromParent();
        const auto uncovered = top();
        protect(callback);
        // The callback may have emptied the stack, or opened a pop-up that is still making its entrance.
        if (top() == uncovered) uncoverTop();
    }
    if (!isAll) playCloseSound();
}

void closeAll(bool fromKey) {
    while (!stack.empty()) {
        const auto screen = top().as<UI_base>();
        if (fromKey && (ports::isStoryOpening() || (screen && screen->noCloseByKey))) return;
        close({}, true);
        playCloseSound();
    }
}

void closeTo(const Ref<Node>& toUi, Callback<void()> callback, bool noNeedFind) {
    if (stack.empty()) return;
    if (isStacked(toUi)) {
        closeUntilAbove(toUi, 0);
        if (top() == toUi) close(std::move(callback), true);
    } else if (noNeedFind) {
        while (!stack.empty()) close({}, true);
    }
    playCloseSound();
}

void closeBefore(const Ref<Node>& beforeUi, Callback<void()> callback) {
    if (stack.empty()) return;
    closeUntilAbove(beforeUi, 1);
    if (isStacked(beforeUi) && top() != beforeUi) close(std::move(callback), true);
    playCloseSound();
}

int count() {
    return static_cast<int>(stack.size());
}

Ref<Node> top() {
    return stack.empty() ? nullptr : stack.back().ui;
}

Ref<UILayout> topScreen() {
    return screenOf(top());
}

bool isPopClear() {
    return stack.empty() && !ports::isDialogOpening();
}

void releaseLocksIfClear() {
    if (!holdsLocks || !isPopClear()) return;
    holdsLocks = false;
    LayerConfig::setPopLocked(kLockTag, false);
    // A listener of "pop_clear" may have opened the next pop-up.
    if (!holdsLocks) LayerConfig::setUiExist(kLockTag, false);
}

Ref<UIComponent> getMask() {
    return background ? background->component("mask") : nullptr;
}

void setMaskOpacity(double opacity) {
    if (const auto mask = getMask()) mask->setOpacity(forcedOpacity.value_or(opacity));
}

void forceMaskOpacity(double opacity) {
    forcedOpacity = opacity;
    setMaskOpacity(opacity);
}

void clearForceMaskOpacity() {
    forcedOpacity.reset();
}

double getMaxOpacity(std::optional<double> opacity) {
    for (const Entry& entry : stack) opacity = std::max(opacity.value_or(entry.maskOpacity), entry.maskOpacity);
    return opacity.value_or(kDefaultMaskOpacity);
}

void setBackground(const std::string& name) {
    backgroundName = name;
}

void popinAnim(const Ref<Node>& node, Callback<void()> callback, ANIM_TYPE animType) {
    switch (animType) {
    case ANIM_TYPE::NONE: return callback();
    case ANIM_TYPE::FADE: break;
    case ANIM_TYPE::JUMP: slideIn(node, {0, -kSlideDistance}); break;
    case ANIM_TYPE::LEFT:
    case ANIM_TYPE::RIGHT:
        node->setOpacity(0);
        slideIn(node, {animType == ANIM_TYPE::LEFT ? -kSlideDistance : kSlideDistance, 0});
        break;
    case ANIM_TYPE::CENTER:
        node->setOpacity(0);
        if (UIManager::getBigScale() == 1) zoomIn(node);
        node->runAction(sequence({fadeIn(kZoomSeconds, Ease::OutSine), call(callback)}));
        return;
    }
    fadeinAnim(node, std::move(callback));
}

void fadeinAnim(const Ref<Node>& node, Callback<void()> callback) {
    node->runAction(sequence({fadeIn(kFadeSeconds, Ease::OutSine), call(std::move(callback))}));
}

void fadeoutAnim(const Ref<Node>& node, Callback<void()> callback) {
    node->stopAllActions();
    // A second tap on a confirm button that is fading must not buy twice.
    takeNoTouches(node);
    node->runAction(sequence({fadeOut(kFadeSeconds), call([callback] { protect(callback); }), removeSelf()}));
}

void clear() {
    background.reset();
    touchedOver = {};
    forcedOpacity.reset();
    stack.clear();
    holdsLocks = false;
}

}
