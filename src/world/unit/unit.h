#pragma once

#include "world/clip/effect_holder.h"

/// The base of everything that walks on a map.
class Unit : public EffectHolder {
public:
    using EffectHolder::EffectHolder;

    /// The clip that the camera follows: a unit, or a dropped item.
    static inline Weak<ClipOnMap> focusUnit;

    /// Shows a speech balloon, for `frames` map frames or else until it is removed.
    void say(const std::string& text, double frames = 0);

    bool isBlock = true;  ///< others cannot enter its tiles
    bool noBlock = false; ///< it walks through others
};
