// The interpreter's life, and the effects that it plays on its own unit. effect_codes.cpp reads effect strings.
#include "world/clip/unit_effect.h"

#include "runtime/random.h"
#include "world/clip/unit_effect_running.h"
#include "world/map/map.h"
#include "world/map/map_font.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/unit.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

// The interval, the fade and the counter are in frames. The counter holds what is left until the
// next copy.
struct Afterimages {
    double interval = 0;
    double opacity = 0;
    double fadeFrames = 0;
    double counter = 0;
};

// One set for all interpreters: afterimage() replaces it and stopAfterimage() clears it, whichever
// interpreter calls them. A running loop can therefore find it empty and has to check.
std::optional<Afterimages> afterimages;

// Writing z alone would leave the picture, the avatar and the shadow at the old height, so height
// changes in this file go through here.
void setHeight(ClipOnMap& unit, double z) {
    unit.z = z;
    unit.setBmpY();
    unit.setAvatarZ();
    unit.refreshShadowZ();
}

void setPlace(ClipOnMap& unit, SpacePoint place) {
    unit.draw(place.x, place.y, true);
    setHeight(unit, place.z);
}

void setPictureOffset(ClipOnMap& unit, engine::Vec2 offset) {
    unit.effectOffset = offset;
    unit.setBmpX();
    unit.setBmpY();
}

void colorAttachedEffects(const Ref<ClipOnMap>& unit, engine::Color color) {
    if (const auto holder = unit.as<EffectHolder>()) {
        for (const auto& effect : holder->attachedEffects()) effect->setColor(color);
    }
}

/// A tween's step that keeps the interpreter alive, and does nothing once its unit has gone.
MapTween::OnProgress onUnit(UnitEffect* effects, Callback<void(ClipOnMap&, double)> step) {
    // Captures the interpreter and not the unit, which is looked up again at every step.
    return [self = refOf(effects), step](double progress) {
        if (const auto unit = self->unit()) step(*unit, progress);
    };
}

// The copy is added to the unit's parent, not to the unit, so it stays behind when the unit moves
// on. It has the unit's depth, fades to nothing and then removes itself. The fade takes at least
// one frame, even if fadeFrames is 0.
void leaveAfterimage(const ClipOnMap& unit, const Afterimages& settings) {
    const auto image = unit.getSnapshot();
    image->setPosition(unit.getPosition());
    image->setOpacity(settings.opacity);
    unit.getParent()->addChild(image, unit.getDepth());
    MapFrameManager::tween(
        std::max(1.0, settings.fadeFrames), settings.opacity, 0.0, "outQuad", [image] { image->removeFromParent(); },
        [image](const TweenValues& opacity) { image->setOpacity(opacity); });
}

void showSecondsLeft(const ClipOnMap& unit, int seconds) {
    constexpr double kScale = 3;
    constexpr int kDepth = 100;
    constexpr double kAboveHead = 30;
    const MapPoint foot = unit.map->mapToDraw(unit.getCenter());
    const auto number = make<MapFont>("font_dmg_s_", std::to_string(seconds), 1);
    number->setScale(kScale);
    number->setZOrder(kDepth);
    // The height on the map layer runs opposite to foot.y, hence the minus. With foot.y 200 and a
    // unit 80 high, the number goes to -200 + 80 + 30 = -90.
    number->display(*unit.map->hudHighLayer, foot.x, -foot.y + unit.getTotalHeight() + kAboveHead);
    number->jumpIn(FrameLooper::kFramesPerSecond);
}

}

// Poses, missiles and bolts do not exist yet after either constructor; setUp() has to run before
// they are used.
UnitEffect::UnitEffect(const Ref<ClipOnMap>& unit)
    : self_(unit), tag_(fmt::format("UnitEffect_{}", unit->id)), running_(std::make_unique<Running>()) {}

// For effects at a place without a unit. The map is kept here because there is no unit to ask for
// it, and the effects that need a unit return at once.
UnitEffect::UnitEffect(Site site)
    : self_(site.position), siteMap_(site.map), tag_("UnitEffect_" + site.id), running_(std::make_unique<Running>()) {}

// Defined here, where Running is a complete type, as unique_ptr needs that to delete it.
UnitEffect::~UnitEffect() = default;

void UnitEffect::setUp() {
    running_->poses = make<Poses>(self_);
    running_->missiles = make<Missiles>(self_);
    running_->bolts = make<Bolts>(self_);
}

// The unit's own map comes before the site's, so the answer follows a unit that changes maps. It
// is null once the map has gone.
Ref<Map> UnitEffect::map() const {
    const auto own = unit();
    return (own ? own->map : siteMap_).lock();
}

// Needs setUp() to have run, because the pose stops go through the Poses made there. Some stops
// also put the unit back: darkStop() its lighting, stopShake() its picture offset.
void UnitEffect::destroy() {
    loopActionStop();
    zTweenStop();
    floatStop();
    fadeStop();
    darkStop();
    whirlwindStop();
    stopAfterimage();
    stopCountdown();
    stopShake();
    running_->shared.stop();
    muscleStop();
}

// ---- Projectiles

void UnitEffect::missle(const Done& callback, const Anchor& caster, const Anchor& target, const std::string& modelName,
                        const MissileOptions& options) {
    // A caster that is not given means this interpreter's own unit or site.
    running_->missiles->launch(map(), callback, caster.isGiven() ? caster : self_, target, modelName, options);
}

Ref<Missile> UnitEffect::getCurrentMissle() const {
    return running_->missiles->current();
}

void UnitEffect::missleStop(const Ref<Missile>& missile) {
    running_->missiles->stop(missile);
}

void UnitEffect::lightning(const Done& callback, const Anchor& caster, const Anchor& target,
                           const LightningOptions& options) {
    running_->bolts->strike(map(), callback, caster.isGiven() ? caster : self_, target, options);
}

// ---- Tints

void UnitEffect::fadeTo(double time, double opacity, Ease curve, const Done& onComplete) {
    if (!unit()) return;
    fadeStop();
    // The opacity at the start is read once, after the earlier fade was stopped, so a new fade
    // goes on from where that one stood. From 1 to 0.2, the half-way value is 0.6.
    const auto step = onUnit(this, [from = unit()->opacity, opacity](ClipOnMap& clip, double progress) {
        clip.setOpacity(std::lerp(from, opacity, progress));
    });
    if (time > 0) step(0);
    running_->fade.start(time, curve, step, onComplete);
}

void UnitEffect::fadeStop() {
    running_->fade.stop();
}

void UnitEffect::darkTo(double time, double grey, Ease curve) {
    if (!unit()) return;
    // Comes before the start level is read and the flag is set: if a tween was running, this
    // restores the lighting and clears fixedDarkness.
    darkStop();
    const auto step = onUnit(this, [from = unit()->darkness, grey](ClipOnMap& clip, double progress) {
        const double level = std::lerp(from, grey, progress);
        clip.setColor({level, level, level});
        colorAttachedEffects(refOf(&clip), {level, level, level});
    });
    step(0);
    unit()->fixedDarkness = true;
    // The grey does not outlast the tween: at its end the unit gets its own lighting back.
    running_->dark.start(time, curve, step, [self = refOf(this)] { self->restoreLighting(); });
}

void UnitEffect::darkStop() {
    // Without a running tween there is nothing to give back, and the unit's lighting is left
    // alone.
    if (!running_->dark.isRunning()) return;
    running_->dark.stop();
    restoreLighting();
}

void UnitEffect::restoreLighting() {
    const auto clip = unit();
    if (!clip) return;
    // Cleared before the refresh, so that refreshVisible() no longer finds the darkness fixed. The
    // attached effects go back to plain white, whatever colour they had before.
    clip->fixedDarkness = false;
    clip->refreshVisible(true);
    colorAttachedEffects(clip, engine::kWhite);
}

// ---- Motion

void UnitEffect::move(double time, SpacePoint to, Ease curve, const Done& onComplete) {
    const auto clip = unit();
    if (!clip) return;
    // A positive time tweens from where the unit stands now. Otherwise it is placed, and
    // onComplete runs before move() returns.
    if (time > 0) return tween(time, {clip->x, clip->y, clip->z}, to, curve, onComplete);
    setPlace(*clip, to);
    onComplete();
}

void UnitEffect::tween(double time, SpacePoint from, SpacePoint to, Ease curve, const Done& onComplete) {
    tweenStop();
    const auto step = [self = refOf(this), from, to](double t) {
        const auto clip = self->unit();
        // With the unit gone the tween ends itself here, rather than idling to its end as the
        // steps made by onUnit() do.
        if (!clip) return self->tweenStop();
        setPlace(*clip, {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t), std::lerp(from.z, to.z, t)});
    };
    const auto finish = [self = refOf(this), onComplete] {
        // The callback is dropped if the unit has gone by then.
        if (self->unit()) onComplete();
    };
    step(0);
    if (time <= 0) return finish();
    running_->move.start(time, curve, step, finish);
}

void UnitEffect::tweenStop() {
    running_->move.stop();
}

bool UnitEffect::isMoving() const {
    return running_->move.isRunning();
}

void UnitEffect::zmove(double time, double height, Ease curve, const Done& onComplete) {
    const auto clip = unit();
    if (!clip) return;
    // Starts at the present height; with no time to spend, the height is set and onComplete runs
    // at once.
    if (time > 0) return zTween(time, clip->z, height, curve, onComplete);
    setHeight(*clip, height);
    onComplete();
}

void UnitEffect::zTween(double time, double from, double to, Ease curve, const Done& onComplete, const Done& onUpdate) {
    zTweenStop();
    const auto step = onUnit(this, [from, to, onUpdate](ClipOnMap& clip, double progress) {
        setHeight(clip, std::lerp(from, to, progress));
        onUpdate();
    });
    // Puts the unit at `from` without waiting for a tick, and so calls onUpdate once before the
    // tween starts.
    step(0);
    running_->height.start(time, curve, step, [self = refOf(this), onComplete] {
        // The float stood still during the tween. It is reset before onComplete, so that the
        // callback can start another float or tween on top.
        self->restartFloat();
        onComplete();
    });
}

void UnitEffect::zTweenStop() {
    // Returning here keeps a float in its phase when no height tween was running.
    if (!running_->height.isRunning()) return;
    running_->height.stop();
    restartFloat();
}

// Starts from the given height, whatever the unit's z is, and ends on the ground.
void UnitEffect::fall(double time, double height, Ease curve, const Done& onComplete, const Done& onUpdate) {
    zTween(time, height, 0, curve, onComplete, onUpdate);
}

// Half the time up and half down: a time of 20 and a height of 50 rise from 0 to 50 in 10, then
// fall() takes the other 10.
void UnitEffect::updown(double time, double height) {
    zTween(time / 2, 0, height, Ease::OutQuad, [self = refOf(this), time, height] { self->fall(time / 2, height); });
}

// Shapes 1 to 3 depend only on the phase. Any other shape drifts, and builds on the offset of the
// tick before.
double UnitEffect::Running::Float::nextOffset() const {
    // A parabola that is 0 at t = 0 and t = 1, and 1 at t = 0.5.
    const auto hump = [](double t) { return 4 * (0.25 - (t - 0.5) * (t - 0.5)); };
    const double t = phase / period;
    switch (shape) {
    case 1: return std::sin(t * 2 * pi) * amplitude + base;
    // Starts at the lowest point, base - amplitude, and is highest half-way through the period.
    case 2: return (2 * hump(t) - 1) * amplitude + base;
    // Two parabolas, one up and one down, close to a sine: base + amplitude at t = 0.25, base -
    // amplitude at 0.75.
    case 3: return (t < 0.5 ? hump(2 * t) : -hump(2 * t - 1)) * amplitude + base;
    // Covers 1/divisor of the way to the goal on each tick, so it slows as it gets near. From 0
    // towards 10 with a divisor of 5 it goes to 2, then 3.6.
    default: return offset + ((t < 0.25 || t > 0.75 ? amplitude : -amplitude) - offset) / divisor;
    }
}

void UnitEffect::floatStart(int shape, double period, double amplitude, std::optional<double> base, double divisor) {
    // nextOffset() divides by both of these.
    if (period <= 0 || divisor == 0) return;
    // A random whole phase, so that units which start together do not bob in step.
    const double phase = std::floor(Unseeded::next() * period);
    // Without a base the amplitude serves as one, which keeps a bob above the ground: an amplitude
    // of 5 moves between 0 and 10.
    running_->floating = Running::Float{shape, period, amplitude, base.value_or(amplitude), divisor, phase};
    MapFrameManager::startLoop(this, &UnitEffect::floatLoop);
}

std::optional<double> UnitEffect::floatMiddle() const {
    if (!running_->floating) return std::nullopt;
    // A bob goes as far above its base as below it; a drift goes between the amplitude above and below the ground.
    const Running::Float& floating = *running_->floating;
    // This range has to match the cases of the switch in nextOffset(), where any other shape is a
    // drift and ignores the base.
    return floating.shape >= 1 && floating.shape <= 3 ? floating.base : 0;
}

void UnitEffect::floatLoop(const Tick& tick) {
    if (!unit()) return floatStop();
    // Both write z, so the float waits, with its phase unchanged, while a height tween runs.
    if (running_->height.isRunning()) return;
    Running::Float& floating = running_->floating.value();
    floating.offset = floating.nextOffset();
    floating.phase += tick.passed;
    // A phase equal to the period is still drawn. Shapes 1 to 3 have the same height there as at
    // 0, so the wrap does not show.
    if (floating.phase > floating.period) floating.phase = 0;
    setHeight(*unit(), floating.offset);
}

// Phase 0 puts shapes 1 and 3 at their base and shape 2 at its lowest point; the zero offset lets
// a drift begin from the ground.
void UnitEffect::restartFloat() {
    if (auto& floating = running_->floating) floating->offset = floating->phase = 0;
}

void UnitEffect::floatStop() {
    running_->floating.reset();
    MapFrameManager::stopLoop(this, &UnitEffect::floatLoop);
}

void UnitEffect::shake(double radius, double frames, const Done& onComplete) {
    running_->shakeRadius = radius;
    MapFrameManager::startLoop(this, &UnitEffect::shakeLoop);
    // Without a positive length the shake goes on until stopShake(), and onComplete is not called.
    if (frames <= 0) return;
    const auto finish = [self = refOf(this), onComplete] {
        // Stopped first, so that onComplete may start a new shake without it being ended here.
        self->stopShake();
        onComplete();
    };
    MapFrameManager::setTimeout(finish, frames, unit().get());
}

void UnitEffect::shakeLoop() {
    if (!unit()) return stopShake();
    // A random distance within the radius, in a random direction. It is measured from zero on each
    // tick, so the picture does not wander off.
    const double distance = Unseeded::next() * running_->shakeRadius.value();
    const double direction = Unseeded::next() * 2 * pi;
    setPictureOffset(*unit(), engine::Vec2{std::cos(direction), std::sin(direction)} * distance);
}

void UnitEffect::setShakeRange(double radius) {
    // Changes only a running shake. A filled radius is the sign that one runs, so it must not be
    // set here otherwise.
    if (running_->shakeRadius) running_->shakeRadius = radius;
}

void UnitEffect::stopShake() {
    // Tests and clears in one step. If no shake was running, it leaves alone a picture offset that
    // offset() has set.
    if (!std::exchange(running_->shakeRadius, std::nullopt)) return;
    MapFrameManager::stopLoop(this, &UnitEffect::shakeLoop);
    if (unit()) setPictureOffset(*unit(), {});
}

void UnitEffect::offset(std::optional<double> x, std::optional<double> y, double time, Ease curve) {
    if (!unit()) return;
    const engine::Vec2 from = unit()->effectOffset;
    // An axis that is not given keeps its value: from (4, 0) with only y = 10, the goal is (4,
    // 10).
    const engine::Vec2 to{x.value_or(from.x), y.value_or(from.y)};
    const auto step = [from, to](ClipOnMap& clip, double t) { clip.effectOffset = from + (to - from) * t; };
    // Runs on `shared`, as scale() and effectScale() do; destroy() stops it there.
    running_->shared.start(time, curve, onUnit(this, step));
}

void UnitEffect::scale(double factor, double time, Ease curve) {
    if (!unit()) return;
    // The factor is the scale to end at, not a multiplier: from 2 with a factor of 3 it ends at 3.
    const auto step = [from = unit()->scaleBeforeMap, factor](ClipOnMap& clip, double progress) {
        clip.setScale(std::lerp(from, factor, progress));
    };
    running_->shared.start(time, curve, onUnit(this, step));
}

// ---- Poses

void UnitEffect::loopAction(const std::string& action, int first, std::optional<int> last,
                            std::optional<double> lasting) {
    // Poses dereferences the unit, hence the check. Without a last frame, the first one alone is
    // held.
    if (unit()) running_->poses->loopAction(action, first, last.value_or(first), lasting);
}

void UnitEffect::loopActionStop() {
    running_->poses->loopActionStop();
}

void UnitEffect::freezeAction(const std::string& action, int first, std::optional<int> last,
                              std::optional<double> lasting) {
    if (unit()) running_->poses->freezeAction(action, first, last.value_or(first), lasting);
}

void UnitEffect::freezeActionStop() {
    running_->poses->freezeActionStop();
}

void UnitEffect::partAction(const std::string& action, int first, int last, std::optional<double> playSkip,
                            const Callback<void(int)>& onFrame, const Done& onComplete) {
    // Without a unit nothing starts, and neither callback is called.
    if (unit()) running_->poses->partAction(action, first, last, playSkip, onFrame, onComplete);
}

void UnitEffect::partActionStop() {
    running_->poses->partActionStop();
}

void UnitEffect::whirlwind(const std::string& action, double frames, int first, int last, double turn) {
    if (unit()) running_->poses->whirlwind(action, frames, first, last, turn);
}

void UnitEffect::whirlwindStop() {
    running_->poses->whirlwindStop();
}

void UnitEffect::setBackward(bool on) {
    const auto clip = unit();
    if (!clip) return;
    // Only switching off turns the unit by half a circle, and it does so on every such call, so it
    // should answer an earlier switching on.
    if (!on) clip->angle += pi;
    clip->setDirectionBackward(on);
}

// ---- Things shown beside the unit

Ref<Effect> UnitEffect::addEffect(const std::string& modelName, const Anchor& target) {
    const auto at = (target.isGiven() ? target : self_).position();
    // Without a position there is nowhere to show it. Callers have to expect an empty result, as
    // effectScale() does.
    if (!at) return {};
    const auto effect = make<Effect>();
    effect->load(modelName);
    effect->display(map(), at->x, at->y);
    effect->removeWhenOver();
    return effect;
}

void UnitEffect::effectScale(const std::string& modelName, double from, double to, Ease curve) {
    const auto holder = unit().as<EffectHolder>();
    // Attached to a unit that can hold effects; otherwise placed on the map at the unit's or
    // site's position.
    const auto effect = holder ? holder->addEffect(modelName) : addEffect(modelName);
    if (!effect) return;
    const auto step = [self = refOf(this), effect, from, to](double progress) {
        // The effect can be over before the tween. The captured reference keeps the object, but a
        // cleaned-up effect must not be scaled.
        if (!effect->isCleanedUp()) effect->setScale(std::lerp(from, to, progress));
    };
    step(0);
    // The scaling lasts as long as the effect's own "idle" action.
    running_->shared.start(effect->getActionTotalFrameTime("idle"), curve, step);
}

void UnitEffect::afterimage(double interval, double opacity, double fadeFrames) {
    // The counter starts full, so the first copy comes after an interval and not at once.
    afterimages = Afterimages{interval, opacity, fadeFrames, interval};
    MapFrameManager::startLoop(this, &UnitEffect::afterimageLoop);
}

void UnitEffect::afterimageLoop(const Tick& tick) {
    if (!afterimages || !unit()) return;
    if (afterimages->counter > 0) {
        afterimages->counter -= tick.passed;
        return;
    }
    // Added rather than set, which carries over what the ticks overshot. With an interval of 5 and
    // ticks of 2, the counter goes 3, 1, -1, and the next tick leaves a copy and sets it to 4.
    afterimages->counter += afterimages->interval;
    leaveAfterimage(*unit(), *afterimages);
}

void UnitEffect::stopAfterimage() {
    // Copies that are already out have tweens of their own and fade to their end.
    afterimages.reset();
    MapFrameManager::stopLoop(this, &UnitEffect::afterimageLoop);
}

void UnitEffect::countdown(double frames) {
    running_->countdown = Running::Countdown{MapFrameManager::getFrame() + frames};
    MapFrameManager::startLoop(this, &UnitEffect::countdownLoop);
}

void UnitEffect::countdownLoop() {
    if (!unit()) return stopCountdown();
    Running::Countdown& count = running_->countdown.value();
    const double framesLeft = count.endFrame - MapFrameManager::getFrame();
    // Rounds down and adds one: 2.5 seconds left show 3, half a second shows 1.
    const int seconds = static_cast<int>(std::floor(framesLeft / FrameLooper::kFramesPerSecond)) + 1;
    // Runs on each tick, but draws a number only when it differs from the one shown last.
    if (std::exchange(count.shown, seconds) != seconds) showSecondsLeft(*unit(), seconds);
    // 1 is the last number, so the loop ends as soon as it is out, without waiting for the end
    // frame.
    if (seconds <= 1) stopCountdown();
}

void UnitEffect::stopCountdown() {
    running_->countdown.reset();
    MapFrameManager::stopLoop(this, &UnitEffect::countdownLoop);
}

void UnitEffect::muscle(double factor, double opacity) {
    if (!unit()) return;
    // Only one copy at a time; an earlier one is removed before the unit is cloned again.
    muscleStop();
    const auto copy = unit()->clone().as<ClipOnMap>();
    // The clone takes over the unit's state, and as a mere picture it must not be a block as well.
    if (const auto body = copy.as<Unit>()) body->isBlock = false;
    copy->setScale(factor);
    copy->setOpacity(0);
    running_->muscleCopy = copy;
    // The copy fades in from 0 to the given opacity over the length of its current action, and is
    // then removed.
    running_->muscle.start(
        copy->getActionTotalFrameTime(copy->action), Ease::OutCubic,
        [copy, opacity](double progress) { copy->setOpacity(opacity * progress); },
        [self = refOf(this)] { self->muscleStop(); });
}

void UnitEffect::muscleStop() {
    // The tween goes first, so that no step touches a removed copy. The exchange empties the
    // field, so a second call finds nothing to remove.
    running_->muscle.stop();
    if (const auto copy = std::exchange(running_->muscleCopy, nullptr)) copy->removeFromParent();
}
