/*
 * Reads a particle description from a property list and plays it as a node. The file becomes a
 * `Recipe` once, in the constructor; the `Swarm` then rolls each particle's values from it at
 * birth. The node's update drives the swarm: every step emits, ages, removes the dead and moves
 * the rest, in that order, and drawing only reads what the last step left. Positions are relative
 * to the node's origin, which is the source.
 */
#include "engine/particle_emitter.h"

#include <algorithm>
#include <random>

#include "base/error.h"
#include "engine/internal/plist.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {
namespace {

constexpr int kMaxParticles = 10'000;
/// An end size or radius of this value means "as at the start".
constexpr double kUnchanged = -1;

/// Each particle takes a value of its own, up to `variance` either side of the mean.
struct Spread {
    // With a mean of 10 and a variance of 2, rolls lie between 8 and 12.
    double mean = 0;
    double variance = 0;
};

/// A value on its way through a particle's life.
struct Ramp {
    double from = 0;
    double to = 0;

    // Linear between the ends: from 10 to 4, age 0.5 gives 7. The age runs from 0 at birth towards
    // 1 at death.
    double at(double age) const { return from + (to - from) * age; }
};

/// What the file says. Particles either fly under gravity, or circle the source.
struct Recipe {
    Ref<Texture> texture;
    Blend blend;
    int capacity = 0;
    /// How long it emits; negative for ever.
    double duration = 0;
    bool circling = false;
    // Angles, spins and turns are in degrees, times in seconds.
    Spread life, angle, x, y, startSize, endSize, startSpin, endSpin;
    std::array<Spread, 4> startColor, endColor;
    Vec2 gravity;
    Spread speed, radialAcceleration, tangentialAcceleration;
    Spread startRadius, endRadius, turnPerSecond;
};

// All values are rolled at birth. After that only `elapsed`, `position` and, in flight, `velocity`
// change; size, spin, colour and radius are worked out from the age when needed.
struct Particle {
    double life = 0;
    double elapsed = 0;
    Vec2 position;
    Ramp size, spin;
    std::array<Ramp, 4> color;
    Vec2 velocity;
    double radialAcceleration = 0;
    double tangentialAcceleration = 0;
    Ramp radius;
    double angle = 0;
    double turnPerSecond = 0;

    // Stays below 1 and never divides by zero after a step, because `advance` removes each
    // particle whose `elapsed` has reached its `life`, including those that rolled a life of zero
    // or less.
    double age() const { return elapsed / life; }
};

/// The file gives GL's numbers.
BlendFactor blendFactor(double code) {
    constexpr int kFirstColorFactor = 0x300;
    constexpr int kColorFactors = 8;
    if (code == 0 || code == 1) return code == 0 ? BlendFactor::Zero : BlendFactor::One;
    if (code < kFirstColorFactor || code >= kFirstColorFactor + kColorFactors) fail("{} is no blend factor", code);
    // Relies on `BlendFactor` listing the eight colour factors in GL's order, starting at
    // `SrcColor`: 0x302 becomes the one two places after it.
    return static_cast<BlendFactor>(static_cast<int>(BlendFactor::SrcColor) + static_cast<int>(code) -
                                    kFirstColorFactor);
}

Blend readBlend(const PlistDict& file) {
    if (!file.has("blendFuncSource")) return kBlendNormal;
    const BlendFactor source = blendFactor(file.number("blendFuncSource"));
    // Our colours have been multiplied by their alpha already.
    return {source == BlendFactor::SrcAlpha ? BlendFactor::One : source,
            blendFactor(file.number("blendFuncDestination"))};
}

Recipe readRecipe(const Plist& plist) {
    const PlistDict file = plist.root();
    // The variance is normally found under the key with "Variance" added. A second key is given
    // where the file's name for it does not follow that pattern.
    const auto spread = [&](const std::string& key, const std::string& varianceKey = "") {
        return Spread{file.number(key), file.number(varianceKey.empty() ? key + "Variance" : varianceKey)};
    };
    const auto color = [&](const std::string& key) {
        // The word stands before the channel here, as in "startColorVarianceRed", so the key is
        // spelled out.
        const auto channel = [&](const char* name) { return spread(key + name, key + "Variance" + name); };
        return std::array{channel("Red"), channel("Green"), channel("Blue"), channel("Alpha")};
    };
    const double capacity = file.number("maxParticles");
    if (capacity < 1 || capacity > kMaxParticles) fail("it must have from 1 to {} particles", kMaxParticles);
    // The mean life is a divisor in `emit`, so zero must be refused. Written as a negation, the
    // test refuses a NaN too.
    if (!(file.number("particleLifespan") > 0)) fail("its particles must have a lifespan");

    return {
        .texture = TextureCache::load(plist.beside(file.text("textureFileName"))),
        .blend = readBlend(file),
        .capacity = static_cast<int>(capacity),
        .duration = file.number("duration", -1),
        .circling = file.number("emitterType") == 1,
        .life = spread("particleLifespan"),
        .angle = spread("angle"),
        .x = {0, file.number("sourcePositionVariancex")},
        .y = {0, file.number("sourcePositionVariancey")},
        .startSize = spread("startParticleSize"),
        .endSize = spread("finishParticleSize"),
        .startSpin = spread("rotationStart"),
        .endSpin = spread("rotationEnd"),
        .startColor = color("startColor"),
        .endColor = color("finishColor"),
        .gravity = {file.number("gravityx"), file.number("gravityy")},
        .speed = spread("speed"),
        .radialAcceleration = spread("radialAcceleration", "radialAccelVariance"),
        .tangentialAcceleration = spread("tangentialAcceleration", "tangentialAccelVariance"),
        .startRadius = spread("maxRadius"),
        .endRadius = spread("minRadius"),
        .turnPerSecond = spread("rotatePerSecond"),
    };
}

Vec2 heading(double degrees) {
    return {std::cos(toRadians(degrees)), std::sin(toRadians(degrees))};
}

// Moves the particle by one step under gravity, a pull along the line from the source and a push
// across it. The velocity changes first and the position follows with the new velocity, so the
// path depends slightly on the step length.
void fly(Particle& particle, Vec2 gravity, double seconds) {
    const double distance = particle.position.length();
    // A particle exactly at the source has no outward direction. It gets a zero vector instead of
    // a division by zero, and only gravity acts on it in that step.
    const Vec2 outward = distance > 0 ? particle.position / distance : Vec2();
    // The outward direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
    const Vec2 around{-outward.y, outward.x};
    particle.velocity +=
        (gravity + outward * particle.radialAcceleration + around * particle.tangentialAcceleration) * seconds;
    particle.position += particle.velocity * seconds;
}

// Works out the place afresh from the elapsed time, so no error builds up and the position rolled
// at birth has no effect. The heading is negated: angle 0 and radius 10 put the particle at (-10,
// 0).
void circle(Particle& particle) {
    const double angle = particle.angle + particle.turnPerSecond * particle.elapsed;
    particle.position = -heading(angle) * particle.radius.at(particle.age());
}

}

class ParticleEmitter::Swarm {
public:
    explicit Swarm(Recipe recipe) : recipe_(std::move(recipe)), random_(++lastSeed_) {}

    int count() const { return static_cast<int>(particles_.size()); }

    // The dead go before anything moves, because `circle` and later `draw` use the age and need it
    // below 1. New particles are aged by the whole step as well.
    void advance(double seconds) {
        emit(seconds);
        for (Particle& particle : particles_) particle.elapsed += seconds;
        std::erase_if(particles_, [](const Particle& particle) { return particle.elapsed >= particle.life; });
        for (Particle& particle : particles_) {
            if (recipe_.circling) {
                circle(particle);
            } else {
                fly(particle, recipe_.gravity, seconds);
            }
        }
    }

    void draw(Renderer& renderer) const {
        for (const Particle& particle : particles_) {
            const double age = particle.age();
            const auto channel = [&](int index) { return 255 * particle.color[index].at(age); };
            const Color color(channel(0), channel(1), channel(2), channel(3));
            // Half the size in each direction makes a square with sides of the full size. The
            // negated spin turns it clockwise: at 90 degrees `right` points straight down.
            const Vec2 right = heading(-particle.spin.at(age)) * (particle.size.at(age) / 2);
            const Vec2 up{-right.y, right.x};
            renderer.drawQuad(recipe_.texture,
                              {{{particle.position - right - up, {0, 1}, color},
                                {particle.position + right - up, {1, 1}, color},
                                {particle.position + right + up, {1, 0}, color},
                                {particle.position - right + up, {0, 0}, color}}},
                              recipe_.blend);
        }
    }

private:
    /// At the rate that just keeps the swarm full.
    void emit(double seconds) {
        // The test comes before the time is added, so even a duration of 0 emits during one step.
        if (recipe_.duration >= 0 && elapsed_ > recipe_.duration) return;
        elapsed_ += seconds;
        // A capacity of 100 and a mean life of 2 seconds make 50 a second, so a step of 0.1 owes
        // 5. The fraction left over is carried to the next step. The limit to the free places
        // keeps the count within the capacity and stops a backlog from bursting out later.
        due_ = std::min<double>(due_ + seconds * recipe_.capacity / recipe_.life.mean, recipe_.capacity - count());
        for (; due_ >= 1; --due_) particles_.push_back(spawn());
    }

    Particle spawn() {
        Particle particle;
        particle.life = roll(recipe_.life);
        particle.position.x = roll(recipe_.x);
        particle.position.y = roll(recipe_.y);
        particle.size = rollLength(recipe_.startSize, recipe_.endSize);
        particle.spin = {roll(recipe_.startSpin), roll(recipe_.endSpin)};
        for (std::size_t i = 0; i < particle.color.size(); ++i) {
            // Each channel is clamped at both ends, so every value between them is in range too
            // and `draw` can scale it by 255.
            particle.color[i] = {std::clamp(roll(recipe_.startColor[i]), 0.0, 1.0),
                                 std::clamp(roll(recipe_.endColor[i]), 0.0, 1.0)};
        }
        particle.angle = roll(recipe_.angle);
        particle.velocity = heading(particle.angle) * roll(recipe_.speed);
        particle.radialAcceleration = roll(recipe_.radialAcceleration);
        particle.tangentialAcceleration = roll(recipe_.tangentialAcceleration);
        particle.radius = rollLength(recipe_.startRadius, recipe_.endRadius);
        particle.turnPerSecond = roll(recipe_.turnPerSecond);
        return particle;
    }

    double roll(Spread spread) {
        return spread.mean + spread.variance * std::uniform_real_distribution(-1.0, 1.0)(random_);
    }

    // For sizes and radii, which must not be negative. An unchanged end copies the start value
    // already rolled; rolling again would make the particle grow or shrink.
    Ramp rollLength(Spread start, Spread end) {
        const double from = std::max(roll(start), 0.0);
        return {from, end.mean == kUnchanged ? from : std::max(roll(end), 0.0)};
    }

    /// Emitters differ from each other, and a test's pictures are the same on every run.
    static inline unsigned lastSeed_ = 0;

    Recipe recipe_;
    std::minstd_rand random_;
    std::vector<Particle> particles_;
    double elapsed_ = 0;
    // Particles owed but not yet emitted; below 1 after each `emit`.
    double due_ = 0;
};

ParticleEmitter::ParticleEmitter(const std::string& plistPath) {
    // Errors from reading the list, the recipe or the texture are raised again with the particle
    // file's path, which the inner message may lack.
    try {
        swarm_ = std::make_unique<Swarm>(readRecipe(Plist(plistPath)));
    } catch (const Error& error) {
        fail("the particle file \"{}\" cannot be used: {}", plistPath, error.what());
    }
}

ParticleEmitter::~ParticleEmitter() = default;

int ParticleEmitter::getParticleCount() const {
    return swarm_->count();
}

void ParticleEmitter::setUp() {
    Node::setUp();
    // Hooked up here and not in the constructor. As `tick` works only on a running node, the swarm
    // stands still while the emitter is out of the scene.
    setUpdate([this](double seconds) { swarm_->advance(seconds); });
}

void ParticleEmitter::draw(Renderer& renderer) {
    swarm_->draw(renderer);
}

}
