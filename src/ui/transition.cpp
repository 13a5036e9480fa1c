/*
 * Hides a change of scene behind a curtain. leave fades it in, waits some frames and runs the
 * callback; enter then adds a fresh curtain, and enterOpen fades it out, removes it and resets the
 * state. One curtain, its phase and one pending callback are kept for the whole program, and
 * pop-ups stay locked from leave until the opening fade ends.
 */
#include "ui/transition.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/action.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "ui/layer_config.h"
#include "ui/ui_base.h"

namespace action = engine::action;

namespace Transition {
namespace {

constexpr const char* kLockTag = "Transition";
constexpr const char* kDelayTask = "delay";
constexpr double kFadeSeconds = 0.2;
/// The callback may stall the game, so the closed curtain gets time to reach the screen.
constexpr int kDelayFrames = 3;
constexpr int kMaxSeed = 65535;

enum class Phase { Closing, Closed, Entered };

Ref<UI_base> curtain;
Phase phase = Phase::Entered;
Callback<void()> pending;
/// Kept across the change, so that the curtains on both sides of it show the same tip.
int hintSeed = 1;
Title title;

void addCurtain() {
    curtain = make<UI_base>("transition");
    curtain->blockTouches("mask");
    curtain->createLabelOnFlag("flag_title", title.title, {.noLocal = true});
    if (!title.subtitle.empty()) curtain->createLabelOnFlag("flag_subtitle", title.subtitle, {.noLocal = true});
    ports::addAbyssHint(*curtain, hintSeed);
    LayerConfig::addToScene(curtain, LayerConfig::transition);
}

void fadeTo(double opacity, double seconds, Callback<void()> onEnd) {
    // Stopping the running fade drops its onEnd too, so a leave during the opening keeps the
    // curtain from being removed.
    curtain->stopAllActions();
    curtain->runAction(
        action::sequence({action::fadeTo(seconds, opacity, engine::Ease::OutSine), action::call(std::move(onEnd))}));
}

void startDelayedCall() {
    if (!pending) return;
    curtain->addEnterFrame(kDelayTask, [owner = curtain.get(), counter = kDelayFrames]() mutable {
        // With the counter at 3, three frames pass and the fourth makes the call. The task is
        // removed beforehand, since the callback may clear the curtain. pending is read only now,
        // so the latest one runs.
        if (counter-- > 0) return;
        owner->removeEnterFrame(kDelayTask);
        pending();
    });
}

void close() {
    phase = Phase::Closing;
    fadeTo(255, kFadeSeconds, [] {
        phase = Phase::Closed;
        startDelayedCall();
    });
}

}

void setTitle(const std::string& newTitle, const std::string& subtitle) {
    title = {newTitle, subtitle};
}

const Title& getTitle() {
    return title;
}

void leave(Callback<void()> onCovered) {
    LayerConfig::setPopLocked(kLockTag, true);
    // A curtain that is still closing needs no more than this, as the end of its fade reads
    // pending.
    pending = std::move(onCovered);
    if (!curtain || curtain->isCleanedUp()) {
        hintSeed = Unseeded::nextInt(1, kMaxSeed);
        addCurtain();
        curtain->setOpacity(0);
        close();
    } else if (phase == Phase::Entered) {
        // The curtain is still opening or waiting to open, so it closes from its present opacity.
        close();
    } else if (phase == Phase::Closed) {
        startDelayedCall();
    }
}

void enter(bool waitForOpen, std::optional<double> openingTime) {
    addCurtain();
    phase = Phase::Entered;
    if (!waitForOpen) enterOpen(openingTime);
}

void enterOpen(std::optional<double> openingTime) {
    if (!curtain) return;
    phase = Phase::Entered;
    fadeTo(0, openingTime.value_or(kFadeSeconds), [opened = curtain.get()] {
        opened->removeFromParent();
        // If a newer curtain has taken over, its phase, callback and lock must stay untouched.
        if (opened != curtain.get()) return;
        clear();
        LayerConfig::setPopLocked(kLockTag, false);
    });
}

bool isOpening() {
    return curtain && curtain->getOpacity() > 0;
}

bool exists() {
    return static_cast<bool>(curtain);
}

void handOverTitle() {
    if (!curtain) return;
    for (const char* tag : {"flag_title", "flag_subtitle"}) curtain->hide(tag);
}

void clear() {
    curtain = {};
    pending = {};
    phase = Phase::Entered;
}

}
