#pragma once

#include "world/clip/effect_holder.h"

/// The base of everything that walks on a map.
class Unit : public EffectHolder {
public:
    using EffectHolder::EffectHolder;

    /// The clip that the camera follows: a unit, or a dropped item.
    static inline Weak<ClipOnMap> focusUnit;

    /// Unless `noDraw`, the unit is drawn at once, which brings the camera to it.
    static void setFocusUnit(const Ref<ClipOnMap>& unit, bool noDraw = false);

    /// A unit outside the drawn area of the map stands still.
    virtual void setActive(bool active);
    /// A monster's tile calls these as it enters and leaves the drawn area.
    virtual void wake() {}
    virtual void sleep() {}
    /// Whether it is under a combat state such as "no_move".
    virtual bool getState([[maybe_unused]] std::string_view state) const { return false; }
    void faceTo(MapPoint point);

    /// Shows a speech balloon, for `frames` map frames or else until it is removed.
    void say(const std::string& text, double frames = 0);

    int walkLevel = 0;    ///< it can enter tiles up to this level
    bool isBlock = true;  ///< others cannot enter its tiles
    bool noBlock = false; ///< it walks through others
};
