#pragma once

#include "engine/sprite.h"
#include "runtime/frame_looper.h"

struct LabelStyle;

/// A bar on its dark track. Its origin is the middle of the bar's left end.
class GaugeBar : public engine::Node {
public:
    enum class Weight { kThin, kThick };

    GaugeBar(Weight weight, std::optional<engine::Color> color);

    void setWidth(double pixels);
    double width() const { return width_; }
    /// Kept between 0 and 1.
    void setFraction(double value);
    double fraction() const { return fraction_; }

    const Ref<engine::Sprite> track;
    const Ref<engine::Sprite> bar;

protected:
    void setUp() override;

private:
    double width_ = 0;
    double fraction_ = 1;
};

/// The bars over a unit in battle: its health with a trail of fresh damage, its shield above and its skill's cooldown
/// below. The origin is the middle of the health bar's left end. They move on the map clock.
class UnitBars : public engine::Node {
public:
    UnitBars(std::optional<engine::Color> color, bool hasSkillbar);

    void setWidth(double pixels);
    double width() const { return hpbar->width(); }
    /// Where the shown bars lie on the screen, all of them in one box; none while they are hidden.
    std::optional<engine::Rect> screenBox() const;

    /// `percent` is from 0 to 1. Unless `isInit`, a loss leaves a trail, which waits a little and then shrinks.
    void setHP(double percent, bool isInit);
    /// The bar goes with the last point.
    void refreshShieldbar(double shield, double shieldTotal);
    /// The skill bar fills between these battle frames.
    void refreshSkillbar(double start, double end);
    /// Leaves the trail and the skill bar as they are.
    void freeze();

    Ref<engine::Node> setLabel(const std::string& text, const LabelStyle& style);
    void removeLabel();

    const Ref<GaugeBar> hpbar;
    const Ref<engine::Sprite> dmgbar;
    const Ref<GaugeBar> skillbar; ///< absent for a unit without an active skill
    Ref<GaugeBar> shieldbar;      ///< absent without a shield

protected:
    void setUp() override;
    void onCleanup() override;

private:
    void dmgbarDecreace(const Tick& tick);
    void dmgbarDecreaceStop();
    void skillbarDecreace();
    void skillbarDecreaceStop();

    double prePercent_ = 1; ///< where the trail starts
    TimeoutId dmgbarRemainID_;
    double skillStart_ = 0;
    double skillEnd_ = 0;
    Ref<engine::Node> label_;
};
