#pragma once

#include "world/clip/clip_on_map.h"

/// A visual effect at a place on the map, or attached to a unit. Its model may have "born" and "die" actions.
class Effect : public ClipOnMap {
public:
    explicit Effect(std::string type = "effect");

    /// The oldest effect of that model.
    static Ref<Effect> getEffect(const std::string& modelName);

    /// Plays "born", if the model has it, and then "idle".
    void load(const std::string& name) override;
    /// `afterBorn` runs when "born" has ended, and at once without one.
    void load(const std::string& name, Callback<void(Effect&)> afterBorn);

    /// Plays the action once, and goes.
    void playAndRemove(const std::string& name);
    /// Goes when the action under way has been played.
    void removeWhenOver();
    /// Goes after playing "die", or at once without one.
    void destroy();
};
