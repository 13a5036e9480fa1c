/*
 * Draws a unit's gauges: health with a red trail for what was just lost, an optional skill bar
 * that fills up until the skill is ready, and a shield bar that exists only while there is a
 * shield. Each gauge is a track and a bar stretched from pictures, so widths and fractions both
 * end up as horizontal scales. The trail and the skill bar move in loops of the map's frames,
 * which `freeze` ends, also on cleanup.
 */
#include "world/unit/unit_bars.h"

#include "ui/labels.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>

namespace {

using engine::Color;
using engine::Sprite;

// Pixels divided by this give a scale: a gauge 96 pixels wide needs 1.5.
constexpr double kPictureWidth = 64;
constexpr double kTrackMargin = 1;
constexpr double kThinBarOffset = 4;
constexpr double kLabelBelow = 10;

constexpr double kTrailWaitFrames = 30;
// In units of scale, not of health: a trail of 32 pixels has scale 0.5 and is gone after 25
// frames.
constexpr double kTrailShrinkPerFrame = 0.02;

constexpr Color kTrailColor{255, 0, 0};
constexpr Color kRecoveringColor{171, 165, 165};
constexpr Color kReadyColor{224, 218, 218};
constexpr Color kShieldColor{57, 230, 255};

Ref<Sprite> strip(const std::string& picture, double heightScale, std::optional<Color> color = {}) {
    const auto sprite = make<Sprite>(picture);
    // Anchored at the left edge, so a change of horizontal scale moves only the right end.
    sprite->setAnchor({0, 0.5});
    sprite->setScaleY(heightScale);
    if (color) sprite->setColor(*color);
    return sprite;
}

}

GaugeBar::GaugeBar(Weight weight, std::optional<Color> color)
    : track(strip("#map_assets_hudbar_bg", weight == Weight::kThick ? 1.5 : 0.75)),
      bar(strip("#map_assets_hudbar", weight == Weight::kThick ? 1 : 0.5, color)) {}

void GaugeBar::setUp() {
    Node::setUp();
    setCascadeOpacity(true);
    track->setPositionX(-kTrackMargin);
    addChild(track, 0);
    // Depth 1 stays free for the damage trail, which `UnitBars::setUp` puts between track and bar.
    addChild(bar, 2);
}

void GaugeBar::setWidth(double pixels) {
    width_ = pixels;
    // The track sticks out by the margin on both sides: a width of 62 gives (62 + 2) / 64 = 1.
    track->setScaleX((width_ + 2 * kTrackMargin) / kPictureWidth);
    setFraction(fraction_);
}

void GaugeBar::setFraction(double value) {
    // Written so that NaN also fails the comparison and gives an empty bar.
    fraction_ = value > 0 ? std::min(value, 1.0) : 0;
    bar->setScaleX(width_ / kPictureWidth * fraction_);
}

UnitBars::UnitBars(std::optional<Color> color, bool hasSkillbar)
    : hpbar(make<GaugeBar>(GaugeBar::Weight::kThick, color)), dmgbar(strip("#map_assets_hudbar", 1, kTrailColor)),
      skillbar(hasSkillbar ? make<GaugeBar>(GaugeBar::Weight::kThin, engine::kWhite) : nullptr) {}

void UnitBars::setUp() {
    Node::setUp();
    setCascadeOpacity(true);
    addChild(hpbar);
    dmgbar->setVisible(false);
    hpbar->addChild(dmgbar, 1);
    if (!skillbar) return;
    skillbar->setPositionY(-kThinBarOffset);
    addChild(skillbar);
}

void UnitBars::onCleanup() {
    freeze();
    Node::onCleanup();
}

void UnitBars::freeze() {
    // A waiting timeout has to go as well as the loops, since it would start the trail's loop
    // later.
    MapFrameManager::clearTimeout(dmgbarRemainID_);
    MapFrameManager::clearLoop(this);
}

void UnitBars::setWidth(double pixels) {
    for (const auto& gauge : {hpbar, skillbar, shieldbar}) {
        if (gauge) gauge->setWidth(pixels);
    }
}

// Joins the tracks rather than the bars, so the box does not shrink as health falls. Absent if no
// gauge is shown.
std::optional<engine::Rect> UnitBars::screenBox() const {
    if (!isShown()) return std::nullopt;
    std::optional<engine::Rect> box;
    for (const auto& gauge : {hpbar, skillbar, shieldbar}) {
        if (!gauge || !gauge->isShown()) continue;
        const engine::Rect track = gauge->track->getScreenBox();
        if (!box) {
            box = track;
            continue;
        }
        const double left = std::min(box->x, track.x);
        const double bottom = std::min(box->y, track.y);
        box = engine::Rect(left, bottom, std::max(box->right(), track.right()) - left,
                           std::max(box->top(), track.top()) - bottom);
    }
    return box;
}

void UnitBars::setHP(double percent, bool isInit) {
    hpbar->setFraction(percent);
    const double shown = hpbar->fraction();
    // The trail of what was lost only shows.
    if (!Map::isDrawn) {
        prePercent_ = shown;
        return;
    }
    MapFrameManager::clearTimeout(dmgbarRemainID_);
    MapFrameManager::stopLoop(this, &UnitBars::dmgbarDecreace);
    if (isInit) prePercent_ = shown;
    if (shown >= prePercent_) return;

    dmgbar->setVisible(true);
    // The trail covers the span from the new fraction to the old one. At width 64, a fall from 1
    // to 0.6 puts it at 38.4 with scale 0.4.
    dmgbar->setPositionX(width() * shown);
    dmgbar->setScaleX(width() / kPictureWidth * (prePercent_ - shown));
    const auto shrink = [this, shown] {
        // Moved only when the wait is over, so quick losses add up: a fall to 0.6 and then 0.5
        // within the wait shows one trail from 0.5 to 1.
        prePercent_ = shown;
        MapFrameManager::startLoop(this, &UnitBars::dmgbarDecreace);
    };
    dmgbarRemainID_ = MapFrameManager::setTimeout(shrink, kTrailWaitFrames, this);
}

void UnitBars::dmgbarDecreace(const Tick& tick) {
    // The clamp lands on exactly 0, on which the comparison below relies.
    dmgbar->setScaleX(std::max(0.0, dmgbar->getScaleX() - kTrailShrinkPerFrame * tick.passed));
    if (dmgbar->getScaleX() == 0) dmgbarDecreaceStop();
}

void UnitBars::dmgbarDecreaceStop() {
    dmgbar->setVisible(false);
    MapFrameManager::stopLoop(this, &UnitBars::dmgbarDecreace);
}

void UnitBars::refreshShieldbar(double shield, double shieldTotal) {
    if (shield <= 0) {
        if (shieldbar) std::exchange(shieldbar, {})->removeFromParent();
        return;
    }
    if (!shieldbar) {
        shieldbar = add<GaugeBar>(GaugeBar::Weight::kThin, kShieldColor);
        shieldbar->setPositionY(kThinBarOffset);
        // `setWidth` reaches only gauges that exist, so a new shield bar takes the present width
        // here.
        shieldbar->setWidth(width());
    }
    shieldbar->setFraction(shield / shieldTotal);
}

void UnitBars::refreshSkillbar(double start, double end) {
    if (!skillbar) return;
    skillStart_ = start;
    skillEnd_ = end;
    skillbar->bar->setColor(kRecoveringColor);
    // Started before the direct call, which can then stop it at once if `end` has already passed.
    MapFrameManager::startLoop(this, &UnitBars::skillbarDecreace);
    skillbarDecreace();
}

// Fills the bar despite its name: from 100 to 200, frame 150 gives 0.5. The time is the battle's
// frame, although the loop runs on the map's.
void UnitBars::skillbarDecreace() {
    const double now = WarMachine::getFrame();
    if (now >= skillEnd_) return skillbarDecreaceStop();
    skillbar->setFraction((now - skillStart_) / (skillEnd_ - skillStart_));
}

void UnitBars::skillbarDecreaceStop() {
    skillbar->setFraction(1);
    skillbar->bar->setColor(kReadyColor);
    MapFrameManager::stopLoop(this, &UnitBars::skillbarDecreace);
}

Ref<engine::Node> UnitBars::setLabel(const std::string& text, const LabelStyle& style) {
    removeLabel();
    label_ = UIManager::createLabel({width() / 2, -kLabelBelow, 0, 0}, text, style);
    addChild(label_);
    return label_;
}

void UnitBars::removeLabel() {
    if (label_) std::exchange(label_, {})->removeFromParent();
}
