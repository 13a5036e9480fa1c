#pragma once

#include "runtime/random.h"
#include "world/clip/anchor.h"
#include "world/clip/effect.h"

#include <vector>

/// One component of a particle's motion.
struct ArcSpeed {
    /// One step. It draws from `random` only if it has chaos.
    void update(Random& random);

    double speed = 0;
    double acc = 0;
    double decay = 0;
    double chaosValue = 0;
    bool chaosContinuous = false; ///< the chaos drifts, instead of being drawn afresh
    double chaos = 0;
    double chaosSpeed = 0;
};

/// The 38 fields of an arc's text (see docs/content.md), less those that have no effect. Thinned out at the lower
/// display levels.
struct ArcParam {
    enum Motion { MOTION_MOVE, MOTION_DUPLICATE };
    enum ParticleType { PARTICLE_ASH, PARTICLE_CLIP, PARTICLE_SPINE };
    enum StartType { START_FIXED, START_RANDOM_RADIUS, START_RANDOM };
    enum LifeType { LIFE_BOX, LIFE_TIME };

    explicit ArcParam(std::string_view paramStr);

    int amount = 0;
    double angle = 0; ///< the spread in degrees; -1 is all round
    int motion = MOTION_MOVE;
    double duplicateInterval = 0;
    ArcSpeed axialMotion;
    ArcSpeed radialMotion;
    ArcSpeed whirlMotion;
    int particleType = PARTICLE_ASH;
    std::string clipURL;
    int startType = START_FIXED;
    double startRadius = 0;
    double startZ = 0;
    int lifeType = LIFE_BOX;
    double lifeCount = 0;
    double boxMinRadius = 0;
    double boxMaxRadius = 0;
    double boxMinZ = 0;
    double boxMaxZ = 0;
    double startInterval = 0;
};

/// What a particle looks like. It is on no tile's list.
class ArcEffectClip : public Effect {
public:
    ArcEffectClip() : Effect("arc_effect_clip") {}

    void loadParticle(int particleType, const std::string& name);
    void enterTile(const Ref<Tile>&) override {}
    void leaveTile(const Ref<Tile>&) override {}
};

/// A particle, in polar coordinates about the arc's centre.
struct ArcParticle {
    void update(Random& random);
    void reverse() { sign = -sign; }
    /// Lets its clip play out.
    void destroy();

    double radius = 0;
    double angle = 0;
    SpacePoint place;
    SpacePoint previous;
    ArcSpeed axial;
    ArcSpeed radial;
    ArcSpeed whirl;
    int sign = 1;
    int copyCount = 0;
    int life = 0;
    Ref<ArcEffectClip> clip;
};

/// A burst or a stream of particles that circle a centre. Once started it keeps itself alive, until its last particle
/// has died or its centre has gone. With a seed it repeats exactly.
class ArcEffect : public Object, public EventTarget {
public:
    ArcEffect(const Ref<Map>& map, Anchor center, double angle, std::string_view paramStr,
              std::optional<int> seed = {});

    /// Raised when it is destroyed.
    static constexpr EventName kDestroy{"destroy"};

    void start();
    /// Raises `kDestroy`.
    void destroy();

    const ArcParam& param() const { return param_; }
    const std::vector<ArcParticle>& particles() const { return particles_; }

private:
    void update(const Tick& tick);
    void updateParticles();
    void trySpawn();
    void spawn();
    double startAngle();
    bool survives(ArcParticle& particle) const;
    void draw(ArcParticle& particle) const;

    Weak<Map> map_;
    Anchor center_;
    double angle_;
    ArcParam param_;
    Random random_;
    Random randomSpeed_;
    std::vector<ArcParticle> particles_;
    int spawned_ = 0;
    int step_ = 0;
};

/// An effect that falls onto a point along a slanted line.
class MeteorEffect {
public:
    /// A positive `slant`, in degrees, makes it come from the left.
    MeteorEffect(const Ref<Map>& map, MapPoint center, std::string model, double height = 300, double slant = 0,
                 double time = 30);

    /// The fall goes on without this object.
    void start();
    void destroy();

private:
    Weak<Map> map_;
    MapPoint center_;
    std::string model_;
    double height_;
    double angle_;
    double time_;
    Weak<Effect> clip_;
};
