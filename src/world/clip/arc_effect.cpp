/*
 * Moves and draws particles about an anchor, as a text of numbered fields describes, and lets
 * single effects fall onto a point. ArcEffect spawns particles and, on each step of the map clock,
 * moves every one, turns or ages it against its box, and draws or removes it. Starting values and
 * motion come from two separate generators, so the chaos in the motion doesn't disturb where later
 * particles start. MeteorEffect shares none of this and hands its clip to the clip's own fall
 * animation.
 */
#include "world/clip/arc_effect.h"

#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "world/clip/effect_string.h"
#include "world/clip/projectiles.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

constexpr int kLargestSeed = 65535;
constexpr double kAllRound = -1;

// Takes five fields in a row, so first 5 reads fields 5 to 9. The last counts by being present,
// whatever its number.
ArcSpeed readSpeed(const Parameters& fields, int first) {
    return {.speed = fields.number(first, 0),
            .acc = fields.number(first + 1, 0),
            .decay = fields.number(first + 2, 0),
            .chaosValue = fields.number(first + 3, 0),
            .chaosContinuous = fields.number(first + 4).has_value()};
}

double decayed(double value, double decay) {
    constexpr double kNegligible = 0.01;
    value *= 1 - decay;
    // Cuts off small remainders, as repeated multiplication would only creep towards zero.
    return std::abs(value) < kNegligible ? 0 : value;
}

}

// The acceleration acts before the decay: speed 1, acc 0.5 and decay 0.1 give speed 1.5, then acc
// 0.45 and speed 1.35.
void ArcSpeed::update(Random& random) {
    constexpr double kDrift = 0.1;
    speed += acc;
    if (decay != 0) {
        acc = decayed(acc, decay);
        speed = decayed(speed, decay);
    }
    // Returning before the draw matters for repeatability: the three components of all particles
    // share one generator, so an extra draw would change all that follow.
    if (chaosValue <= 0) return;
    const double jitter = chaosValue * 2 * (random.next() - 0.5);
    if (chaosContinuous) {
        // The jitter pulls on the chaos like a spring instead of replacing it: from rest, a jitter
        // of 1 makes chaosSpeed and chaos 0.1.
        chaosSpeed += (jitter - chaos) * kDrift;
        chaos += chaosSpeed;
    } else {
        chaos = jitter;
    }
    speed += chaos;
}

ArcParam::ArcParam(std::string_view paramStr) {
    // Each "~" is short for a field holding 0, so "3~~&5" reads as the fields 3, 0, 0 and 5.
    const Parameters fields(StringUtil::replaceAll(paramStr, "~", "&0"), "&");
    amount = fields.integer(1, 0);
    angle = fields.number(2, 0);
    motion = fields.integer(3, MOTION_MOVE);
    duplicateInterval = fields.number(4, 0);
    axialMotion = readSpeed(fields, 5);
    radialMotion = readSpeed(fields, 10);
    whirlMotion = readSpeed(fields, 15);
    particleType = fields.integer(21, PARTICLE_ASH);
    clipURL = fields.text(22);
    startType = fields.integer(25, START_FIXED);
    startRadius = fields.number(28, 0);
    startZ = fields.number(29, 0);
    lifeType = fields.integer(30, LIFE_BOX);
    lifeCount = fields.number(31, 0);
    boxMinRadius = fields.number(32, 0);
    boxMaxRadius = fields.number(33, 0);
    boxMinZ = fields.number(34, 0);
    boxMaxZ = fields.number(35, 0);
    startInterval = fields.number(36, 0);

    // At display level 0 everything stays as written. Otherwise half the particles, rounded up,
    // come at twice the interval, so a stream lasts about as long: 5 at interval 4 start at steps
    // 0 to 16, and so do 3 at interval 8. An amount of 1 stays 1.
    if (Sound::getDislayLevel() == 0) return;
    amount = (amount + 1) / 2;
    startInterval *= 2;
    if (motion == MOTION_DUPLICATE) duplicateInterval *= 2;
}

void ArcEffectClip::loadParticle(int particleType, const std::string& name) {
    if (particleType == ArcParam::PARTICLE_CLIP) load(name);
    if (particleType == ArcParam::PARTICLE_SPINE) loadSpine(name);
}

// The old place is kept for draw, which turns the clip along the path between the two. The sign
// reverses the radial and axial motion but not the whirl, so a particle turned back at its box
// goes on circling the same way.
void ArcParticle::update(Random& random) {
    axial.update(random);
    radial.update(random);
    whirl.update(random);
    previous = place;
    radius += radial.speed * sign;
    angle += engine::toRadians(whirl.speed);
    const double drawnAngle = angle + whirl.chaos;
    place = {std::cos(drawnAngle) * radius, std::sin(drawnAngle) * radius, place.z + axial.speed * sign};
}

void ArcParticle::destroy() {
    // A particle that leaves copies never holds a clip, as its copies remove themselves.
    if (!clip) return;
    if (clip->hasAction("die") || clip->clipType == CLIP_TYPE::SPINE) return clip->destroy();
    clip->removeWhenOver();
}

ArcEffect::ArcEffect(const Ref<Map>& map, Anchor center, double angle, std::string_view paramStr,
                     std::optional<int> seed)
    : map_(map), center_(std::move(center)), angle_(angle), param_(paramStr),
      random_(seed ? *seed : Unseeded::nextInt(1, kLargestSeed)), randomSpeed_(random_.getInt(1, kLargestSeed)) {}

void ArcEffect::start() {
    // A particle without its model would otherwise fail anew at every step.
    if (param_.particleType == ArcParam::PARTICLE_CLIP && !param_.clipURL.starts_with('@')) {
        Clip::loadModel(param_.clipURL);
    }
    spawned_ = 0;
    step_ = 0;
    // Spawns for step 0 without waiting for a tick; these particles are first drawn by the update
    // that moves them.
    trySpawn();
    MapFrameManager::startLoop(this, &ArcEffect::update);
}

void ArcEffect::destroy() {
    MapFrameManager::stopLoop(this, &ArcEffect::update);
    // The list is emptied before its particles are destroyed, and the event comes last, when
    // nothing of the arc is left running.
    for (ArcParticle& particle : std::exchange(particles_, {})) particle.destroy();
    dispatchEvent({std::string(kDestroy.text())});
}

void ArcEffect::update(const Tick& tick) {
    // Has to come before the steps, because draw takes the centre's position without testing it.
    if (!center_.position()) return destroy();
    for (int i = 0; i < tick.sharp; ++i) {
        updateParticles();
        // An empty list alone does not end the arc: in a sparse stream all particles may have died
        // before the next is due. After destroy no further step may run, hence the return.
        if (particles_.empty() && spawned_ >= param_.amount) return destroy();
        ++step_;
        trySpawn();
    }
}

void ArcEffect::updateParticles() {
    for (auto particle = particles_.begin(); particle != particles_.end();) {
        particle->update(randomSpeed_);
        if (survives(*particle)) {
            draw(*particle++);
        } else {
            particle->destroy();
            particle = particles_.erase(particle);
        }
    }
}

// Interval 0 is a burst that spawns the whole amount at once. Otherwise one particle comes at each
// step that is a multiple of the interval; with 2.5 these are steps 0, 5, 10 and so on.
void ArcEffect::trySpawn() {
    if (param_.startInterval == 0) {
        while (spawned_ < param_.amount) spawn();
    } else if (spawned_ < param_.amount && std::fmod(step_, param_.startInterval) == 0) {
        spawn();
    }
}

void ArcEffect::spawn() {
    double radius = param_.startRadius;
    double z = param_.startZ;
    if (param_.startType == ArcParam::START_RANDOM_RADIUS) radius *= random_.next();
    if (param_.startType == ArcParam::START_RANDOM) {
        // A draw of 0.25 between radii 10 and 30 gives 15. Radius, height and angle are drawn in
        // this order, and changing it would change what a seed produces.
        radius = random_.next() * (param_.boxMaxRadius - param_.boxMinRadius) + param_.boxMinRadius;
        z = random_.next() * (param_.boxMaxZ - param_.boxMinZ) + param_.boxMinZ;
    }
    const double angle = startAngle();
    particles_.push_back({.radius = radius,
                          .angle = angle,
                          .place = {std::cos(angle) * radius, std::sin(angle) * radius, z},
                          .axial = param_.axialMotion,
                          .radial = param_.radialMotion,
                          .whirl = param_.whirlMotion});
    ++spawned_;
}

double ArcEffect::startAngle() {
    const bool isFixed = param_.startType == ArcParam::START_FIXED;
    // Held as a double so that the divisions below keep their fractions.
    const double count = param_.amount;
    // Fixed starts divide the full circle evenly: 4 particles stand at 0, 90, 180 and 270 degrees
    // from angle_. Random ones ignore angle_, as any direction is equally likely.
    if (param_.angle == kAllRound) return isFixed ? spawned_ * 2 * pi / count + angle_ : random_.next() * 2 * pi;
    const double spread = engine::toRadians(param_.angle);
    if (!isFixed) return (random_.next() - 0.5) * spread + angle_;
    // The fan is centred on angle_ and includes both edges: 3 particles over 60 degrees stand at
    // -30, 0 and 30. A single one is handled apart, as it would divide by zero.
    return count == 1 ? angle_ : (spawned_ - (count - 1) / 2) * spread / (count - 1) + angle_;
}

/// Turns a particle round that has left the box, and ages it.
bool ArcEffect::survives(ArcParticle& particle) const {
    const bool isOutside = particle.radius < param_.boxMinRadius || particle.radius > param_.boxMaxRadius ||
                           particle.place.z < param_.boxMinZ || particle.place.z > param_.boxMaxZ;
    if (isOutside) particle.reverse();
    // With LIFE_TIME every step ages the particle, with LIFE_BOX only a step that ends outside the
    // box. A lifeCount of 3 lets it survive two such steps and die on the third.
    const bool ages = param_.lifeType == ArcParam::LIFE_TIME || isOutside;
    return !ages || ++particle.life < param_.lifeCount;
}

void ArcEffect::draw(ArcParticle& particle) const {
    if (param_.particleType != ArcParam::PARTICLE_CLIP && param_.particleType != ArcParam::PARTICLE_SPINE) return;
    const bool leavesCopies = param_.motion == ArcParam::MOTION_DUPLICATE;
    // At least 1, because fmod by 0 gives no number and the test below would then skip every copy.
    // An interval of 2.5 counts as 2, so copies appear at counts 0, 2 and 4.
    const double interval = std::max(1.0, std::floor(param_.duplicateInterval));
    if (leavesCopies && std::fmod(particle.copyCount++, interval) != 0) return;

    const SpacePoint& place = particle.place;
    const MapPoint at = center_.position().value() + MapPoint{place.x, place.y};
    auto clip = particle.clip;
    if (!clip) {
        clip = make<ArcEffectClip>();
        clip->loadParticle(param_.particleType, param_.clipURL);
        clip->display(map_.lock(), at.x, at.y);
    }
    clip->z = place.z;
    clip->draw(at.x, at.y, true);
    headAlong(*clip, particle.previous, place,
              std::atan2(place.y - particle.previous.y, place.x - particle.previous.x));
    // A copy is not stored in the particle, so it stays where it was drawn, plays once and goes,
    // and the next one is a new clip. Otherwise the clip is kept and moved on later steps.
    if (leavesCopies) {
        clip->playAndRemove("idle");
    } else {
        particle.clip = clip;
    }
}

MeteorEffect::MeteorEffect(const Ref<Map>& map, MapPoint center, std::string model, double height, double slant,
                           double time)
    : map_(map), center_(center), model_(std::move(model)), height_(height), angle_(-engine::toRadians(slant)),
      time_(time) {}

void MeteorEffect::start() {
    const auto clip = make<Effect>();
    clip_ = clip;
    clip->load(model_);
    clip->display(map_.lock(), center_.x, center_.y);
    if (clip->rotate) clip->setRotate(angle_ + pi / 2);

    // Shifts the clip sideways in proportion to its height, so that it lands exactly on the point:
    // with a slant of 45 degrees, height 300 gives an offset of -300, and height 0 gives none. The
    // callbacks hold the clip themselves, so the fall does not depend on this object.
    const auto slide = [clip, slope = std::tan(angle_)] {
        clip->effectOffset = {clip->z * slope, 0};
        clip->setBmpX();
    };
    clip->getEffectGen()->fall(time_, height_, engine::Ease::InQuad, [clip] { clip->removeFromParent(); }, slide);
}

void MeteorEffect::destroy() {
    // The clip is held weakly here, so after the fall there may be nothing left to remove.
    if (clip_) clip_->removeFromParent();
}
