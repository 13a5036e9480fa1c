// What a combat unit shows: its bars, the words over it, its flash when hit, and its stance.
#include "base/utf8.h"
#include "engine/action.h"
#include "runtime/color_util.h"
#include "runtime/cookie.h"
#include "runtime/looper.h"
#include "ui/labels.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"
#include "world/unit/unit_bars.h"

#include <cmath>

namespace {

using engine::Ease;
using engine::Node;
namespace act = engine::action;

constexpr double kBarsAboveHead = 20;
constexpr double kBarShareOfBody = 0.7;
constexpr double kBarsFadeInSeconds = 0.4;
constexpr double kBarsFadeOutSeconds = 0.2;

constexpr engine::Color kHurtColor{128, 0, 0};
constexpr double kHurtFrames = 10;
constexpr double kHurtBlinkFrames = 2;

const LabelStyle kFlyWordStyle{.size = 16, .outline = 1};
constexpr double kLetterDelaySeconds = 0.05;
constexpr double kLetterRiseSeconds = 0.2;
constexpr double kLetterRise = 20;
constexpr double kFlyWordFadeSeconds = 0.3;
constexpr double kMostWordLines = 3;

void fadeInto(Node& layer, const Ref<Node>& bars) {
    bars->setOpacity(0);
    bars->runAction(act::fadeIn(kBarsFadeInSeconds));
    layer.addChild(bars);
}

void fadeAway(Node& node, double seconds, Ease curve = Ease::Linear) {
    node.stopAllActions();
    node.runAction(act::sequence({act::fadeOut(seconds, curve), act::removeSelf()}));
}

struct Letters {
    Ref<Node> word;
    engine::Size size;
};

/// Centred on the node's origin.
Letters risingLetters(const std::string& text, const LabelStyle& style) {
    std::vector<Ref<PlacedLabel>> letters;
    engine::Size size;
    for (const std::string_view character : Utf8::characters(text)) {
        letters.push_back(UIManager::createLabel({}, std::string(character), style.with({.noLocal = true})));
        size.width += letters.back()->width;
        size.height = std::max(size.height, letters.back()->height);
    }
    const double width = size.width;

    const auto word = make<Node>();
    word->setCascadeOpacity(true);
    double left = -width / 2;
    for (const auto& letter : letters) {
        letter->setPositionX(left + letter->width / 2);
        left += letter->width;
        letter->setOpacity(0);
        letter->runAction(
            act::sequence({act::delay(kLetterDelaySeconds * word->getChildCount()),
                           act::together({act::moveBy(kLetterRiseSeconds, {0, kLetterRise}, Ease::OutBack),
                                          act::fadeIn(kLetterRiseSeconds, Ease::OutSine)})}));
        word->addChild(letter);
    }
    return {word, size};
}

/// The floating words that are on show, of every unit, with their sizes.
std::vector<std::pair<Weak<Node>, engine::Size>> wordsOnShow;

/// How far above its place a new word must stand so as not to cover one on show: the heroes of a party stand close,
/// and all gain experience at once. A quick run of words on one head climbs no higher than a few lines.
double liftClearOfOthers(engine::Vec2 place, engine::Size size) {
    std::erase_if(wordsOnShow, [](const auto& shown) { return !shown.first || shown.first.lock()->isCleanedUp(); });
    double lift = 0;
    for (bool isCovering = true; isCovering && lift <= kMostWordLines * size.height;) {
        isCovering = false;
        for (const auto& [shown, shownSize] : wordsOnShow) {
            const engine::Vec2 at = shown.lock()->getPosition();
            const bool meetsAcross = std::abs(at.x - place.x) < (size.width + shownSize.width) / 2;
            const bool meetsUp = std::abs(at.y - (place.y + lift)) < (size.height + shownSize.height) / 2;
            if (!meetsAcross || !meetsUp) continue;
            lift = at.y - place.y + (size.height + shownSize.height) / 2;
            isCovering = true;
        }
    }
    return lift;
}

}

void CombatUnit::setHudVisible(bool shown, std::optional<engine::Color> color, bool noSkillbar) {
    if (shown == bool(hud) || !map) return;
    if (!shown) {
        hud->freeze();
        return fadeAway(*std::exchange(hud, {}), kBarsFadeOutSeconds);
    }
    hud = make<UnitBars>(color, !noSkillbar && !manualSkills.empty());
    fadeInto(*map->highLayer, hud);
    refreshShieldHud();
    refreshShadow();
    draw();
    hudSetHP(hpRatio(), true);
    refreshSkillbar();
}

engine::Color CombatUnit::campBarColor() const {
    return battleData.camp == WarMachine::kOwnCamp ? kFriendBarColor : kEnemyBarColor;
}

void CombatUnit::hudSetHP(double percent, bool isInit) {
    if (hud) hud->setHP(percent, isInit);
}

void CombatUnit::refreshShieldHud() {
    if (!hud) return;
    const auto [points, total] = getShield();
    hud->refreshShieldbar(points, total);
}

void CombatUnit::refreshSkillbar() {
    if (hud) hud->refreshSkillbar(casting.autoCDStart, casting.autoCD);
}

Ref<Node> CombatUnit::setHudLabel(const std::string& text, const LabelStyle& style) {
    return hud ? hud->setLabel(text, style) : nullptr;
}

void CombatUnit::removeHudLabel() {
    if (hud) hud->removeLabel();
}

void CombatUnit::setHudColor(engine::Color color) {
    if (hud) hud->hpbar->bar->setColor(color);
}

void CombatUnit::setReviveHudVisible(bool shown, std::optional<engine::Color> color) {
    if (shown == bool(reviveHud) || !map) return;
    if (!shown) return fadeAway(*std::exchange(reviveHud, {}), kBarsFadeOutSeconds);
    reviveHud = make<GaugeBar>(GaugeBar::Weight::kThick, color);
    fadeInto(*map->highLayer, reviveHud);
    refreshShadow();
    draw();
    hudSetRevive(hpRatio());
}

void CombatUnit::hudSetRevive(double percent) {
    if (reviveHud) reviveHud->setFraction(percent);
}

void CombatUnit::refreshShadow(bool renew) {
    Unit::refreshShadow(renew);
    if (!map || (!hud && !reviveHud)) return;
    const double foot = std::floor(getFootWidth() * map->config.scale.unit);
    const double halfFootprint = size * map->ptPerTile / 2;
    if (hud) hud->setWidth(std::round((foot + halfFootprint) * kBarShareOfBody / 2));
    if (reviveHud) reviveHud->setWidth(std::sqrt(foot * halfFootprint) * kBarShareOfBody);
}

double CombatUnit::setBmpY() {
    const double offset = Unit::setBmpY();
    const double top = -drawY + height + getZ();
    if (hud) hud->setPosition(drawX - hud->width() / 2, top + kBarsAboveHead);
    if (reviveHud) reviveHud->setPosition(drawX - reviveHud->width() / 2, top + kBarsAboveHead);
    std::erase_if(flyWordStack_, [](const FlyWord& word) { return word.node->isCleanedUp(); });
    for (const auto& [word, zorder, lift] : flyWordStack_) {
        word->setPosition(drawX, top + lift);
        word->setDepth(depthAt(drawY) + zorder);
    }
    return offset;
}

void CombatUnit::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                         const Ref<Node>& customLayer) {
    Unit::display(onMap, atX, atY, customLayer);
    onShieldChanged();
}

void CombatUnit::setScale(double factor) {
    Unit::setScale(factor);
    onShieldChanged();
}

void CombatUnit::jumpDmg(const std::string& text, const std::string& font, int depth) {
    if (Cookie::get("isShowDmg").integer(1) == 1) jumpWord(text, font, {.depth = depth});
}

void CombatUnit::flyWord(const std::string& text, const LabelStyle& style, int zorder, double lastingTime) {
    if (!map) return;
    const auto [word, size] = risingLetters(text, kFlyWordStyle.with(style));
    map->hudHighLayer->addChild(word);
    flyWordStack_.push_back({word, zorder});
    setBmpY();
    flyWordStack_.back().lift = liftClearOfOthers(word->getPosition(), size);
    wordsOnShow.emplace_back(word, size);
    setBmpY();
    Looper::setTimeout([word] { fadeAway(*word, kFlyWordFadeSeconds, Ease::OutSine); }, lastingTime, word.get());
}

void CombatUnit::playEffect(const std::string& effect, const Anchor& source) {
    if (!effect.empty() && map && !isCleanedUp()) getEffectGen()->castEffect(effect, this, {}, 0, source);
}

void CombatUnit::hurtAnimation() {
    addFleeState(FleeState::kHit);
    if (!hurtAnimationData_) return startHurtFlash();
    MapFrameManager::clearTimeout(*hurtAnimationData_);
    refreshVisible(true);
    hurtAnimationData_ = MapFrameManager::setTimeout([this] { startHurtFlash(); }, kHurtBlinkFrames, this);
}

void CombatUnit::startHurtFlash() {
    if (action == "idle" && !inCastingStep() && hasAction("hurt")) setAction("hurt");
    if (!noHurtColor) setColor(kHurtColor);
    const auto end = [this] {
        hurtAnimationData_.reset();
        refreshVisible(true);
        if (action == "hurt") setAction("idle");
    };
    hurtAnimationData_ = MapFrameManager::setTimeout(end, kHurtFrames, this);
}

void CombatUnit::setAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                           std::optional<double> startFrame) {
    if (isDead()) return;
    if (name != "idle_atk" && !(name == "idle" && WarMachine::on())) {
        return Unit::setAction(name, loop, std::move(onOver), startFrame);
    }
    const bool hasStance = !battleIdleAction.empty() && hasAction(battleIdleAction);
    Unit::setAction(hasStance ? battleIdleAction : "idle", loop, std::move(onOver), startFrame);
}

engine::Color CombatUnit::getBladeColor(int band, engine::Color color, double alpha) const {
    if (casting.skillData && casting.skillData.isSet({"blade_color_", band})) {
        color = ColorUtil::getC3B(casting.skillData.text({"blade_color_", band}));
    }
    return Unit::getBladeColor(band, color, alpha);
}
