/*
 * Flies missiles from a caster to a target that may move, and reports each arrival through a
 * callback. Missiles::launch sets up the flight and its picture, Missiles::update counts down the
 * frames left in `step`, and Missile::fly moves the picture. The countdown alone decides when a
 * missile arrives, so one without a picture still reports on time. If the owner goes, its missiles
 * vanish without reporting.
 */
#include "base/error.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/clip/effect.h"
#include "world/clip/projectiles.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

// The ranges at which a wobble and a lob are as large as asked. They grow slowly with the range.
constexpr double kWobbleRange = 150;
constexpr double kLobRange = 300;
constexpr double kRangePower = 0.2;
constexpr double kAxialWobbleFactor = 5;

MapPoint toward(double angle, double distance) {
    return MapPoint{std::cos(angle), std::sin(angle)} * distance;
}

/// A swing away from the flight path, and back to it by the end of the flight.
struct Wobble {
    static Wobble random(double size, double range, double time) {
        // The power of 0.4 favours large swings: a random 0.5 becomes about 0.76. Doubling the
        // range adds only about 15 percent.
        const double reach = size * std::pow(range / kWobbleRange, kRangePower) * std::pow(Unseeded::next(), 0.4);
        // A constant pull back that peaks halfway. A reach of 40 over 20 frames gives a pull of
        // 0.8 and a starting speed of 8.
        const double pull = 2 * reach / std::pow(time / 2, 2);
        return {-pull, pull * time / 2};
    }

    double advance(double passed) {
        speed += acceleration * passed;
        // Whole-frame steps fall short of the exact curve: in that example frame 20 would come out
        // at -8, past the path, so the distance stops at 0.
        distance = std::max(0.0, distance + speed * passed);
        return distance;
    }

    double acceleration = 0;
    double speed = 0;
    double distance = 0;
};

}

struct Missile {
    void shape(const MissileOptions& options, double angle, double range);
    void fly(double passed, MapPoint ownerCenter);
    SpacePoint wobbled(double passed, double angle);
    void burst();

    Anchor target;
    /// The target as it was last seen, which is where the missile goes if it has gone.
    Anchor::Body aim;
    MapPoint aimCenter;
    Callback<void()> callback;
    MapPoint position;
    double z = 0;
    double step = 0; ///< frames of flight left
    Ref<Effect> clip;

    Wobble radial;
    double radialAngle = 0;
    Wobble axial;
    double gravity = 0;
    double zSpeed = 0;
};

void headAlong(ClipOnMap& clip, SpacePoint from, SpacePoint to, double heading) {
    // A clip that cannot rotate only faces its target; the others are turned along the step just
    // drawn, wobble and lob included.
    if (!clip.rotate) return clip.setAngle(heading);
    clip.setRotateByPosition(clip.map->topType == Map::TOP_90, to, from);
}

/// Gives the flight its wobble and its lob.
void Missile::shape(const MissileOptions& options, double angle, double range) {
    if (options.flow > 0 && step > 1) {
        radial = Wobble::random(options.flow, range, step);
        radialAngle = 2 * pi * Unseeded::next();
        axial = Wobble::random(options.flow * kAxialWobbleFactor, range, step);
    }
    if (const double top = options.customTopZ.value_or(std::max(options.topZ, z)); top > 0 && step > 1) {
        gravity = top * std::pow(range / kLobRange, kRangePower) / 5 / (step / 2);
        // Chosen so that z ends at finalZ; a positive zSpeed means falling. From z 20 to 0 in 10
        // frames with gravity 2, it is -8: the missile climbs 80 and drops 100.
        zSpeed = (z - options.finalZ - step * step * gravity / 2) / step;
    }
    const MapPoint firstStep = toward(angle, range / step);
    headAlong(*clip, {}, {firstStep.x, firstStep.y, -zSpeed}, angle);
}

void Missile::fly(double passed, MapPoint ownerCenter) {
    // Once the target has gone, the last values seen stay in use.
    aim = target.body().value_or(aim);
    aimCenter = target.center().value_or(aimCenter);
    const double angle = GeomPlane::angle(position, aimCenter);
    const double range = GeomPlane::distance(position, aimCenter);
    const SpacePoint previous{clip->x, clip->y, clip->z};

    if (step >= 1) {
        // The range left is spread over the frames left, which follows a moving target. With 90 to
        // go and 10 frames at launch, `step` is 9 at the first move, so each move is 10; the one
        // at `step` 1 reaches the centre and the next tick hits.
        position += toward(angle, passed / step * range);
    } else {
        // The hit is shown on the edge of the target that faces the owner.
        position = aim.position + toward(GeomPlane::angle(clip->position(), ownerCenter), aim.width / 2);
    }
    z -= zSpeed * passed;
    zSpeed += gravity * passed;

    const bool hasHit = step < 1 || (range < aim.width / 2 && z < aim.height);
    const SpacePoint drawn = hasHit ? SpacePoint{position.x, position.y, z} : wobbled(passed, angle);
    clip->z = drawn.z;
    clip->draw(drawn.x, drawn.y, true);
    if (hasHit) return burst();
    headAlong(*clip, previous, drawn, angle);
}

SpacePoint Missile::wobbled(double passed, double angle) {
    const double sideways = radial.advance(passed);
    const double backward = axial.advance(passed);
    // Only the drawn point wobbles. `position` stays on the true path, so the swing cannot disturb
    // the aim or the hit test.
    const MapPoint at =
        position + toward(angle + pi / 2, std::sin(radialAngle) * sideways) + toward(angle + pi, backward);
    return {at.x, at.y, z + std::cos(radialAngle) * sideways};
}

/// The picture ends, and the missile flies on unseen.
void Missile::burst() {
    const auto ending = std::exchange(clip, nullptr);
    if (!ending) return;
    if (ending->clipType == CLIP_TYPE::SPINE) ending->setRotate(0);
    ending->clearLight();
    ending->destroy();
}

void Missiles::launch(const Ref<Map>& map, const Callback<void()>& callback, const Anchor& caster, const Anchor& target,
                      const std::string& modelName, const MissileOptions& options) {
    const auto from = caster.center();
    const auto to = target.center();
    if (!from || !to) return;
    if (options.speed <= 0) fail("the missile {} has no speed", modelName);
    const double angle = GeomPlane::angle(*from, *to);
    const double range = GeomPlane::distance(*from, *to);

    // Filled by position, so the first four members of Missile must keep their order.
    const auto missile = make<Missile>(Missile{target, *target.body(), *to, callback});
    missile->position = *from + toward(angle, caster.body()->width / 2);
    missile->z = options.startZ.value_or(caster.body()->z);
    // At least one frame, since `step` is a divisor: range 100 at speed 15 takes 6 frames, and
    // range 10 takes 1.
    missile->step = std::max(1.0, std::floor(range / options.speed));
    // A hit hangs on the callback, so the missile flies even if its picture cannot be made.
    protect([&] {
        if (global.noEffect) return;
        const auto clip = make<Effect>();
        clip->load(modelName);
        clip->z = missile->z;
        clip->display(map, missile->position.x, missile->position.y);
        missile->clip = clip;
        // Comes after display and after the clip is stored, because it turns that clip by the map
        // it is on.
        missile->shape(options, angle, range);
    });

    flying_.push_back(missile);
    if (!loop_) loop_ = WarMachine::startLoop(this, &Missiles::update);
    current_ = missile;
}

void Missiles::update(const Tick& tick) {
    const auto ownerCenter = owner_.center();
    std::vector<Callback<void()>> arrived;
    for (const auto& missile : std::vector(flying_)) {
        missile->step -= tick.passed;
        if (missile->clip && !ownerCenter) std::exchange(missile->clip, nullptr)->removeFromParent();
        if (missile->clip) missile->fly(tick.passed, *ownerCenter);
        if (ownerCenter && missile->step >= 1) continue;
        std::erase(flying_, missile);
        const auto callback = std::exchange(missile->callback, nullptr);
        if (ownerCenter) arrived.push_back(callback);
    }
    stopIfIdle();
    // Callbacks wait until the list and the loop are settled, so they may launch or stop missiles
    // freely.
    for (const auto& callback : arrived) callback();
}

void Missiles::stop(const Ref<Missile>& missile) {
    if (std::erase(flying_, missile) == 0) return;
    missile->burst();
    stopIfIdle();
    // Stopping a missile early still counts as its arrival. Being erased first, it cannot report
    // twice.
    std::exchange(missile->callback, nullptr)();
}

void Missiles::stopIfIdle() {
    if (flying_.empty()) MapFrameManager::stopLoop(std::exchange(loop_, {}));
}
