// What a fighter shows in battle: its bars, the words over it and its flash when hit.
#include "world/unit/unit_display.h"

#include "base/utf8.h"
#include "engine/action.h"
#include "engine/director.h"
#include "runtime/cookie.h"
#include "runtime/looper.h"
#include "ui/clear_place.h"
#include "ui/labels.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_font.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"
#include "world/unit/unit_bars.h"

#include <algorithm>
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
/// What a word keeps between itself and the view's side.
constexpr double kWordMargin = 4;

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

/// How far above its place a word must stand so as not to cover another on show: the heroes of a party stand close,
/// and all gain experience at once. The words follow their units as they walk, so the lift is found again whenever a
/// word is placed: the word of a unit that moves climbs over those of the units that stand. A quick run of words on
/// one head climbs no higher than a few lines.
double liftClearOfOthers(const Node& word, engine::Vec2 place) {
    std::erase_if(wordsOnShow, [](const auto& shown) { return !shown.first || shown.first.lock()->isCleanedUp(); });
    const auto own =
        std::ranges::find_if(wordsOnShow, [&](const auto& shown) { return shown.first.lock().get() == &word; });
    if (own == wordsOnShow.end()) return 0;
    std::vector<ClearPlace::Shown> others;
    for (const auto& [shown, shownSize] : wordsOnShow) {
        const Ref<Node> other = shown.lock();
        if (other.get() != &word) others.push_back({other->getPosition(), shownSize});
    }
    // The numbers of hits and heals that jump up over the fighters on the same layer, as the last blows of a fight
    // land while the party gains its experience. The letters of a word stand risen above its place.
    if (const Ref<Node> layer = word.getParent()) {
        for (const engine::Rect& number : MapFont::shownOn(*layer)) {
            others.push_back({number.center() - engine::Vec2{0, kLetterRise}, number.size()});
        }
    }
    return ClearPlace::liftAbove(place, own->second, others, kMostWordLines * own->second.height);
}

/// Where a word centred at `place` of its layer shows whole across the view: one over a unit at the view's edge moves
/// in from it. A word wider than the view is centred on it.
engine::Vec2 insideTheView(const Node& word, engine::Vec2 place) {
    const Ref<Node> layer = word.getParent();
    const auto own =
        std::ranges::find_if(wordsOnShow, [&](const auto& shown) { return shown.first.lock().get() == &word; });
    if (!layer || own == wordsOnShow.end()) return place;
    const double half = own->second.width / 2;
    const double left = layer->toScreen({place.x - half, place.y}).x;
    const double right = layer->toScreen({place.x + half, place.y}).x;
    if (right <= left) return place;
    const double view = engine::Director::viewSize().width;
    double shift = 0;
    if (right - left > view - 2 * kWordMargin) {
        shift = view / 2 - (left + right) / 2;
    } else if (left < kWordMargin) {
        shift = kWordMargin - left;
    } else if (right > view - kWordMargin) {
        shift = view - kWordMargin - right;
    }
    return {place.x + shift * 2 * half / (right - left), place.y};
}

}

UnitDisplay::~UnitDisplay() = default;

void UnitDisplay::setHudVisible(bool shown, std::optional<engine::Color> color, bool noSkillbar) {
    if (shown == bool(hud_) || !owner_.map) return;
    if (!shown) {
        hud_->freeze();
        return fadeAway(*std::exchange(hud_, {}), kBarsFadeOutSeconds);
    }
    hud_ = make<UnitBars>(color, !noSkillbar && !owner_.manualSkills.empty());
    fadeInto(*owner_.map->highLayer, hud_);
    refreshShieldHud();
    owner_.refreshShadow();
    owner_.draw();
    hudSetHP(owner_.hpRatio(), true);
    refreshSkillbar();
}

void UnitDisplay::hudSetHP(double percent, bool isInit) {
    if (hud_) hud_->setHP(percent, isInit);
}

void UnitDisplay::refreshShieldHud() {
    if (!hud_) return;
    const auto [points, total] = owner_.getShield();
    hud_->refreshShieldbar(points, total);
}

void UnitDisplay::refreshSkillbar() {
    if (hud_) hud_->refreshSkillbar(owner_.casting.autoCDStart, owner_.casting.autoCD);
}

Ref<Node> UnitDisplay::setHudLabel(const std::string& text, const LabelStyle& style) {
    return hud_ ? hud_->setLabel(text, style) : nullptr;
}

void UnitDisplay::removeHudLabel() {
    if (hud_) hud_->removeLabel();
}

void UnitDisplay::setHudColor(engine::Color color) {
    if (hud_) hud_->hpbar->bar->setColor(color);
}

void UnitDisplay::setReviveHudVisible(bool shown, std::optional<engine::Color> color) {
    if (shown == bool(reviveHud_) || !owner_.map) return;
    if (!shown) return fadeAway(*std::exchange(reviveHud_, {}), kBarsFadeOutSeconds);
    reviveHud_ = make<GaugeBar>(GaugeBar::Weight::kThick, color);
    fadeInto(*owner_.map->highLayer, reviveHud_);
    owner_.refreshShadow();
    owner_.draw();
    hudSetRevive(owner_.hpRatio());
}

void UnitDisplay::hudSetRevive(double percent) {
    if (reviveHud_) reviveHud_->setFraction(percent);
}

void UnitDisplay::removeBars() {
    if (hud_) std::exchange(hud_, {})->removeFromParent();
    if (reviveHud_) std::exchange(reviveHud_, {})->removeFromParent();
}

void UnitDisplay::fitToBody() {
    const auto map = owner_.map.lock();
    if (!map || (!hud_ && !reviveHud_)) return;
    const double foot = std::floor(owner_.getFootWidth() * map->config.scale.unit);
    const double halfFootprint = owner_.size * map->ptPerTile / 2;
    if (hud_) hud_->setWidth(std::round((foot + halfFootprint) * kBarShareOfBody / 2));
    if (reviveHud_) reviveHud_->setWidth(std::sqrt(foot * halfFootprint) * kBarShareOfBody);
}

void UnitDisplay::placeOverHead() {
    const double drawX = owner_.drawX;
    const double top = -owner_.drawY + owner_.height + owner_.getZ();
    if (hud_) hud_->setPosition(drawX - hud_->width() / 2, top + kBarsAboveHead);
    if (reviveHud_) reviveHud_->setPosition(drawX - reviveHud_->width() / 2, top + kBarsAboveHead);
    std::erase_if(flyWordStack_, [](const FlyWord& word) { return word.node->isCleanedUp(); });
    for (auto& [word, zorder, lift] : flyWordStack_) {
        const engine::Vec2 place = insideTheView(*word, {drawX, top});
        lift = liftClearOfOthers(*word, place);
        word->setPosition(place.x, place.y + lift);
        word->setDepth(depthAt(owner_.drawY) + zorder);
    }
}

void UnitDisplay::jumpDmg(const std::string& text, const std::string& font, int depth) {
    if (Cookie::get("isShowDmg").integer(1) == 1) owner_.jumpWord(text, font, {.depth = depth});
}

void UnitDisplay::flyWord(const std::string& text, const LabelStyle& style, int zorder, double lastingTime) {
    if (!owner_.map) return;
    const auto [word, size] = risingLetters(text, kFlyWordStyle.with(style));
    owner_.map->hudHighLayer->addChild(word);
    flyWordStack_.push_back({word, zorder});
    wordsOnShow.emplace_back(word, size);
    owner_.setBmpY();
    Looper::setTimeout([word] { fadeAway(*word, kFlyWordFadeSeconds, Ease::OutSine); }, lastingTime, word.get());
}

void UnitDisplay::hurtAnimation() {
    owner_.addFleeState(FleeState::kHit);
    if (!hurtAnimationData_) return startHurtFlash();
    MapFrameManager::clearTimeout(*hurtAnimationData_);
    owner_.refreshVisible(true);
    hurtAnimationData_ = MapFrameManager::setTimeout([this] { startHurtFlash(); }, kHurtBlinkFrames, &owner_);
}

void UnitDisplay::startHurtFlash() {
    CombatUnit& unit = owner_;
    if (unit.action == "idle" && !unit.inCastingStep() && unit.hasAction("hurt")) unit.setAction("hurt");
    if (!unit.noHurtColor) unit.setColor(kHurtColor);
    const auto end = [this] {
        hurtAnimationData_.reset();
        owner_.refreshVisible(true);
        if (owner_.action == "hurt") owner_.setAction("idle");
    };
    hurtAnimationData_ = MapFrameManager::setTimeout(end, kHurtFrames, &owner_);
}
