#pragma once

#include "runtime/frame_looper.h"
#include "world/clip/unit_effect.h"

#include <vector>

struct Bolt;

/// The missiles that one interpreter has in the air. They vanish, without calling back, once its owner has gone.
class Missiles : public Object {
public:
    explicit Missiles(Anchor owner) : owner_(std::move(owner)) {}

    void launch(const Ref<Map>& map, const Callback<void()>& callback, const Anchor& caster, const Anchor& target,
                const std::string& modelName, const MissileOptions& options);
    void stop(const Ref<Missile>& missile);
    const Ref<Missile>& current() const { return current_; }

private:
    void update(const Tick& tick);
    void stopIfIdle();

    Anchor owner_;
    std::vector<Ref<Missile>> flying_;
    Ref<Missile> current_;
    LoopId loop_;
};

/// The lightning that one interpreter is drawing.
class Bolts : public Object {
public:
    explicit Bolts(Anchor owner) : owner_(std::move(owner)) {}

    void strike(const Ref<Map>& map, const Callback<void()>& callback, const Anchor& caster, const Anchor& target,
                const LightningOptions& options);

private:
    void update(const Tick& tick);

    Anchor owner_;
    std::vector<Ref<Bolt>> bolts_;
    LoopId loop_;
};

/// Points a clip along its movement: by turning it if its model rotates, else by facing `heading`.
void headAlong(ClipOnMap& clip, SpacePoint from, SpacePoint to, double heading);
