/*
 * Fades a shared colour mask in and out, and runs flashes and separate backdrops on the same
 * class. The static calls find the shared mask through a weak reference, or build one, and hand
 * over to `start`, which stops the running fade, applies the options and tweens the opacity.
 * `finish` then removes a mask that ended at 0 and runs the completion callback. A new `open` thus
 * takes the mask over from the previous caller instead of laying a second one on top.
 */
#include "ui/pop_mask.h"

#include "engine/director.h"
#include "runtime/color_util.h"
#include "runtime/cookie.h"
#include "runtime/looper.h"
#include "ui/layer_config.h"

namespace {

constexpr const char* kPlainMask = "mask";
constexpr const char* kShapedMask = "mask_1";
constexpr double kShapedScale = 4;
constexpr const char* kBlack = "0,0,0";
constexpr const char* kFlashWhite = "243,240,233";
constexpr double kCloseFrames = 30;
constexpr double kExtraHoldFrames = 10;

Weak<POP_mask> current;

}

Ref<POP_mask> POP_mask::open(double time, double opacity, const Options& options) {
    auto mask = current.lock();
    if (!mask) {
        current = mask = make<POP_mask>();
        LayerConfig::addToScene(mask, LayerConfig::mask);
    }
    mask->start(time, opacity, options);
    return mask;
}

Ref<POP_mask> POP_mask::open(double time, double opacity) {
    return open(time, opacity, {});
}

void POP_mask::close() {
    open(kCloseFrames, 0);
}

Ref<POP_mask> POP_mask::openBackdrop(double opacity, int depth) {
    const auto backdrop = make<POP_mask>();
    LayerConfig::addToScene(backdrop, depth);
    backdrop->start(0, opacity, {});
    return backdrop;
}

// Empty options mean black, the colour a backdrop was opened with, so `dress` keeps the present
// opacity and the fade starts from there.
void POP_mask::fadeAway() {
    start(kCloseFrames, 0, {});
}

bool POP_mask::takesTouches() {
    const Ref<POP_mask> mask = current.lock();
    return mask && mask->takesTouches_;
}

bool POP_mask::isFading() {
    const Ref<POP_mask> mask = current.lock();
    return mask && mask->fade_;
}

// With the default times the mask is full after 15 frames, `hold` waits 15 + 10 = 25 more, and
// `fall` takes another 60.
void POP_mask::openFlash(const Flash& flash) {
    const std::string color = Cookie::get("isAllowFlash").integer(1) == 1 ? kFlashWhite : kBlack;
    const auto fall = [=] { open(flash.downTime, 0, {.fromOpacity = 255, .color = color, .easing = "inQuad"}); };
    const auto hold = [=] {
        // The wait is set first, so that a fault in `onUp` cannot leave the screen covered.
        Looper::setTimeout(fall, flash.intervalTime.value_or(flash.upTime + kExtraHoldFrames));
        flash.onUp();
    };
    open(flash.upTime, 255, {.color = color, .onComplete = hold});
}

void POP_mask::openFlash() {
    openFlash({});
}

void POP_mask::onExit() {
    stopFade();
    // A backdrop that leaves the scene must not make `open` lose the shared mask.
    if (current.lock().get() == this) current.reset();
}

void POP_mask::start(double time, double opacity, const Options& options) {
    stopFade();
    dress(options);
    const auto apply = [self = refOf(this), shown = component(options.maskName)](double value) {
        self->opacity_ = value;
        shown->setOpacity(value);
    };
    if (time <= 0) {
        apply(opacity);
        return finish(opacity, options.onComplete);
    }
    // Shows the starting value at once, since `dress` may have changed the opacity or the
    // component that displays it.
    apply(opacity_);
    const auto onEnd = [self = refOf(this), opacity, next = options.onComplete] {
        // Cleared before `finish`, so that `isFading` no longer counts this fade when the callback
        // runs.
        self->fade_ = {};
        self->finish(opacity, next);
    };
    fade_ = Looper::tween(time, opacity_, opacity, options.easing, onEnd, apply);
}

void POP_mask::dress(const Options& options) {
    const auto plain = component(kPlainMask);
    const auto shown = component(options.maskName);
    plain->setPos(0, 0);
    plain->setSize(engine::Director::viewSize().width, engine::Director::viewSize().height);
    component(kShapedMask)->setScale(kShapedScale);
    for (const char* name : {kPlainMask, kShapedMask}) show(name, options.maskName == name);

    const std::string color = options.color.empty() ? kBlack : options.color;
    // A new mask has no colour yet, so it starts at `fromOpacity`. A black one caught at 120 and
    // opened black again goes on from 120.
    if (std::exchange(color_, color) != color) opacity_ = options.fromOpacity;
    shown->setColor(ColorUtil::getC3B(color));

    takesTouches_ = static_cast<bool>(options.onClick);
    if (!options.onClick) return plain->removeTouchable();
    // Under the shaped mask the plain one only catches the touches.
    if (shown != plain) plain->setOpacity(0);
    plain->setVisible(true);
    plain->toTouchable();
    plain->addTap(options.onClick);
}

void POP_mask::stopFade() {
    Looper::stopTween(std::exchange(fade_, {}));
}

void POP_mask::finish(double opacity, const Callback<void()>& onComplete) {
    if (opacity <= 0) removeFromParent();
    onComplete();
}
