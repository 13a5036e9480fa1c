#pragma once

#include "world/clip/effect.h"

/// A clip that effects can be attached to: the base of units and dropped items. The effects are not its children but
/// lie in the map's layers, and follow its place, opacity and visibility.
class EffectHolder : public ClipOnMap {
public:
    struct Attachment {
        Ref<Effect> clip;
        /// What is placed and removed in place of the clip, if that is wrapped in a node, as an aura is.
        Ref<engine::Node> wrapper;
        double zOffset = 0; ///< added to its depth
        double rise = 0;    ///< drawn this much higher, as over a name plate
        int count = 1;
    };
    using Attachments = std::map<std::string, Attachment, std::less<>>;

    using ClipOnMap::ClipOnMap;

    /// Replaces any of that name. Unless the caller will set its action, it plays the holder's, or "idle", and goes.
    Ref<Effect> addEffect(const std::string& name, bool customAction = false);
    void removeEffect(const std::string& name);

    /// Adds one count of an effect that stays, for `time` map frames or until it is removed. Off the map it is only
    /// noted for `display`, and the result is absent.
    Ref<Effect> addLastingEffect(const std::string& name, double time = 0, const Ref<engine::Node>& customLayer = {});
    /// Takes one count away, or all. With the last, the effect plays "over" and goes.
    void removeLastingEffect(const std::string& name, bool noCount = false);

    void clearEffect();
    /// The clips of both kinds that still exist.
    std::vector<Ref<Effect>> attachedEffects() const;

    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    double setBmpY() override;
    void setOpacity(double value) override;
    bool refreshVisible(bool force = false) override;

    Attachments effects;
    Attachments last_effects;

protected:
    void onExit() override;

private:
    struct WaitingEffect {
        std::string name;
        double time;
    };

    Ref<Effect> makeAttached(const std::string& name, const Ref<engine::Node>& customLayer);
    void place(const Attachment& attachment) const;

    std::vector<WaitingEffect> readyLastingEffect_;
};
