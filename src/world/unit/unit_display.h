#pragma once

#include "base/ref.h"
#include "engine/color.h"
#include "runtime/frame_looper.h"

#include <optional>
#include <string>
#include <vector>

class CombatUnit;
class GaugeBar;
class UnitBars;
struct LabelStyle;
namespace engine {
class Node;
}

/// What a fighter shows over itself in battle: its bars, the words that rise from it and its flash when hit. A part of
/// its unit; the bars stand on the map's high layer and follow the unit as it is placed.
class UnitDisplay {
public:
    explicit UnitDisplay(CombatUnit& owner) : owner_(owner) {}
    UnitDisplay(const UnitDisplay&) = delete;
    UnitDisplay& operator=(const UnitDisplay&) = delete;
    ~UnitDisplay();

    /// The unit's `hud`, absent while the bars are hidden.
    const Ref<UnitBars>& bars() const { return hud_; }
    /// The unit's `reviveHud`, absent but while it waits to come back.
    const Ref<GaugeBar>& reviveBar() const { return reviveHud_; }

    void setHudVisible(bool shown, std::optional<engine::Color> color, bool noSkillbar);
    /// `percent` is from 0 to 1. Unless `isInit`, a loss leaves a trail.
    void hudSetHP(double percent, bool isInit);
    void refreshShieldHud();
    void refreshSkillbar();
    Ref<engine::Node> setHudLabel(const std::string& text, const LabelStyle& style);
    void removeHudLabel();
    void setHudColor(engine::Color color);
    void setReviveHudVisible(bool shown, std::optional<engine::Color> color);
    void hudSetRevive(double percent);
    /// Takes the bars off at once, without their fade.
    void removeBars();

    /// Sizes the bars to the unit's body; after its shadow.
    void fitToBody();
    /// Places the bars and the words over the unit; after the unit itself.
    void placeOverHead();

    /// A number or sign in a family of map glyphs, unless the player has switched them off.
    void jumpDmg(const std::string& text, const std::string& font, int depth);
    /// Letters that rise one after another, and stay for `lastingTime` frames of the scene's clock.
    void flyWord(const std::string& text, const LabelStyle& style, int zorder, double lastingTime);
    void hurtAnimation();

private:
    struct FlyWord {
        Ref<engine::Node> node;
        int zorder = 0;
        /// Above the head, clear of the words of others.
        double lift = 0;
    };

    void startHurtFlash();

    CombatUnit& owner_;
    Ref<UnitBars> hud_;
    Ref<GaugeBar> reviveHud_;
    std::optional<TimeoutId> hurtAnimationData_;
    std::vector<FlyWord> flyWordStack_;
};
