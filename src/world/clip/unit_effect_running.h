#pragma once

#include "world/clip/map_tween.h"
#include "world/clip/poses.h"
#include "world/clip/projectiles.h"
#include "world/clip/unit_effect.h"

/// What an interpreter has under way: one place for each kind of effect.
struct UnitEffect::Running {
    struct Float {
        int shape = 0;
        double period = 0;
        double amplitude = 0;
        double base = 0;
        double divisor = 0;
        double phase = 0;
        double offset = 0;

        double nextOffset() const;
    };

    struct Countdown {
        double endFrame = 0;
        std::optional<int> shown;
    };

    MapTween fade;
    MapTween dark;
    MapTween move;
    MapTween height;
    /// The latest of the scale, offset and effect-scale tweens.
    MapTween shared;
    MapTween muscle;
    Ref<ClipOnMap> muscleCopy;
    std::optional<Float> floating;
    std::optional<double> shakeRadius;
    std::optional<Countdown> countdown;

    Ref<Poses> poses;
    Ref<Missiles> missiles;
    Ref<Bolts> bolts;
};
