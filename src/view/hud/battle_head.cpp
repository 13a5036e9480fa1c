/*
 * Shows one unit's portrait, name, level, health, experience and battle signs in those parts that
 * the given layout has. setUnit keeps the unit and calls refreshUnit, which points follower_ at it
 * and ties its events to the refresh methods, so later changes arrive by themselves. A pet known
 * only by its record goes through setPetInfo, which leaves unit_ empty and drops what was
 * followed.
 */
#include "view/hud/battle_head.h"

#include "engine/action.h"
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "proto/records/pet.h"
#include "runtime/app.h"
#include "world/clip/portrait_manager.h"
#include "world/unit/hero.h"
#include "world/unit/pet.h"
#include "world/unit/unit_kinds.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr int kLockerDepth = 100;
constexpr int kFlashDepth = 900;
constexpr double kPortraitPixels = 25;
constexpr engine::Vec2 kPortraitOffset{0, -1};
constexpr engine::Color kRefilledColor{0, 255, 0};
constexpr engine::Color kHealPreviewColor{218, 68, 68};
constexpr double kLoseLineInset = 2;
constexpr double kShakeScale = 0.8;
constexpr double kShakeSeconds = 0.05;
/// The column "use_type" of "item".
constexpr int kHealingItem = 1;

bool onBattleMap() {
    return InfoDungeon::inNoSafe() || MyApp::sceneName() == "ArenaScene";
}

/// Layouts may leave any part out.
void showPart(UILayout& head, const std::string& tag, bool visible) {
    if (head.hasComponent(tag)) head.show(tag, visible);
}

// A whole of 0 gives an empty bar instead of a division by zero, and a part beyond the whole
// counts as full.
double share(double part, double whole) {
    return whole > 0 ? std::clamp(part / whole, 0.0, 1.0) : 0;
}

}

BattleHead::BattleHead(std::string uiName, Ref<CombatUnit> unit) : UI_base(std::move(uiName)), unit_(std::move(unit)) {}

BattleHead::~BattleHead() = default;

void BattleHead::initUI() {
    if (hasComponent("hp_bar")) createBarByTag("hp_bar", Style::green);
    if (hasComponent("heal_bar")) createBarByTag("heal_bar", Style::blue);
    if (const auto locker = getComponentByTag("locker")) locker->setDepth(kLockerDepth);
    if (const auto glare = getComponentByTag("cd_flash")) glare->setDepth(kFlashDepth);
    if (const auto touch = getComponentByTag("touch")) {
        touch->setOpacity(0);
        // The head is as large as the area that hears its taps: the places kept beside it for signs are not its own.
        setContentSize(touch->getContentSize());
    }
    // Hidden before setUnit runs, since that shows the locker and the lose line again where they
    // apply.
    for (const char* tag : {"heal_bar", "locker", "leader", "cd_flash", "selected", "lose_line"})
        showPart(*this, tag, false);
    // setUnit takes a reference and assigns to unit_, so it is handed a reference of its own and
    // not the member itself.
    if (unit_) setUnit(Ref(unit_));
}

void BattleHead::onExit() {
    follower_.dropAll();
    UI_base::onExit();
}

// Null for a unit that is no HeroBase, such as a pet, and for an empty unit_.
HeroRef BattleHead::heroRecord() const {
    const auto hero = unit_.as<HeroBase>();
    return hero ? hero->info : nullptr;
}

bool BattleHead::isPartyHero() const {
    return unit_ && unit_->type == UnitType::kHero;
}

double BattleHead::healthLimit() const {
    // The lost health is a percentage, turned here into the part still open to the unit. Off the
    // battle maps the limit is 1, so nothing is cut.
    return onBattleMap() ? 1 - InfoDungeon::getHeroHPLose(unit_->infoID()) / 100 : 1;
}

// The chips belong to the former unit. Each call of removeEquipChip must take its entry out of
// equipChips_, or the loop would not end.
void BattleHead::setUnit(const Ref<CombatUnit>& unit) {
    while (!equipChips_.empty()) removeEquipChip(equipChips_.begin()->first);
    unit_ = unit;
    refreshUnit();
}

void BattleHead::refreshUnit() {
    follower_.setSource(unit_);
    // New data for the same unit runs the whole method again, as the name, the quality and the
    // portrait may all differ.
    follower_.follow(CombatUnit::kInfoSet, [this] { refreshUnit(); });

    const HeroRef hero = heroRecord();
    const auto pet = unit_.as<Pet>();
    const auto slot = getComponentByTag<UIComponent>("slot");
    const PortraitOptions framing{.scale = portraitScale(), .offset = kPortraitOffset};
    const auto portrait = slot ? PortraitManager::getUnitMugshot(unit_, slot->rect().size(), framing) : nullptr;
    // The record of a party hero is read without a check, so such a unit must have one by now.
    const std::string name = isPartyHero() ? InfoHero::getName(*hero) : unit_->getBattleName();
    if (hero) {
        showIdentity(portrait, name, InfoHero::getQualityColor(hero->quality), hero->locked == 1);
    } else if (pet) {
        showIdentity(portrait, name, InfoHero::getQualityColor(pet->info->quality), pet->info->locked == 1);
    } else {
        showIdentity(portrait, name, Style::white, false);
    }

    refreshLevel();
    follower_.follow(UnitKinds::kLevelChanged, [this] { refreshLevel(); });
    if (hasComponent("hp_bar") || getFlagByTag("flag_hp")) {
        const auto redrawSoon = [this] { delayCall("hp", [this] { refreshHp(); }); };
        follower_.follow(CombatUnit::kHpChanged, redrawSoon);
        follower_.follow(CombatUnit::kDie, redrawSoon);
        redrawSoon();
    }
    if (hasComponent("exp_bar")) createBarByTag("exp_bar");
    refreshExp();
    follower_.follow(UnitKinds::kExpChanged, [this] { refreshExp(); });
    if (battleEvents_) followBattleEvents();
    refreshLoseLine();

    if (!isPartyHero() || !getFlagByTag("equip_1")) return;
    requestUpgradeCheck();
    // This event comes from the bag and not from the unit, so one registration serves every later
    // unit; the kept handler prevents a second.
    if (equipUpHandler_ != 0) return;
    equipUpHandler_ = notify::safeRegister(this, InfoBag::kEquipUpChange, [this] { requestUpgradeCheck(); });
}

void BattleHead::setPetInfo(const proto::petInfo& pet) {
    // Dropped before unit_ is emptied, as the handlers of the former unit read it.
    follower_.dropAll();
    unit_ = {};
    const engine::Size size = component("slot")->rect().size();
    showIdentity(PortraitManager::getPetMugshot(pet.base_id, size, {.scale = portraitScale()}), InfoPet::getName(pet),
                 InfoHero::getQualityColor(pet.quality), pet.locked == 1);
    createLabelOnFlag("flag_level", InfoPet::getExp(pet).shownLevel);
}

double BattleHead::portraitScale() const {
    const auto slot = getComponentByTag<UIComponent>("slot");
    // Rounded down to tenths: a slot 64 wide gives 64 / 25 = 2.56, so 2.5.
    return slot ? std::floor(slot->width / kPortraitPixels * 10) / 10 : 1;
}

void BattleHead::showIdentity(const Ref<engine::Node>& portrait, const std::string& name, engine::Color quality,
                              bool locked) {
    if (portrait) component("slot")->setIcon(portrait);
    createLabelOnFlag("flag_name", name, {.color = quality, .noLocal = true});
    if (const auto border = getComponentByTag("quality_border")) border->setColor(quality);
    showPart(*this, "locker", locked);
}

void BattleHead::refreshLevel() {
    const auto withLevel = [this](const std::string& name) {
        return fmt::format("{} lv.{}", name, unit_->infoLevel());
    };
    // The layout's flags choose the form: the battle name with the level, else the level alone,
    // and with neither flag the job name with the level.
    if (getFlagByTag("flag_name_level")) {
        createLabelOnFlag("flag_name_level", withLevel(unit_->getBattleName()), {.noLocal = true});
    } else if (!getFlagByTag("flag_level")) {
        createLabelOnFlag("flag_job_level", withLevel(unit_->data.text("job_name")), {.noLocal = true});
    } else if (const auto pet = unit_.as<Pet>()) {
        createLabelOnFlag("flag_level", InfoPet::getExp(*pet->info).shownLevel);
    } else if (unit_->isHero()) {
        createLabelOnFlag("flag_level", InfoHero::getExp(*heroRecord()).shownLevel);
    }
}

void BattleHead::refreshHp() {
    // The redraw is a delayed call and may come after setPetInfo has emptied unit_.
    if (!unit_) return;
    const double max = unit_->attrs["hp"];
    const double current = unit_->isDead() ? 0 : std::max(unit_->battleData.hp.get(), 0.0);
    // On a battle map the lost share cannot be shown as health: with a maximum of 205 and a limit
    // of 0.75, a unit at 200 shows 153. Elsewhere the bar is full, whatever the current health.
    const double shown = onBattleMap() ? std::min(current, std::floor(max * healthLimit())) : max;
    setBarProgressByTag("hp_bar", share(shown, max));
    setBarColorByTag("hp_bar", InfoHero::getHpColor(share(shown, max)));
    // Rounded up, so that a living unit with 0.4 health left reads 1 and not 0.
    createLabelOnFlag("flag_hp", fmt::format("{}/{}", std::ceil(shown), std::ceil(max)),
                      shown > 0 ? LabelStyle{} : LabelStyle{.color = Style::red});
}

// Changes only the look of the bar; the next refreshHp puts the real share and colour back.
void BattleHead::refillHp() {
    setBarProgressByTag("hp_bar", 1);
    setBarColorByTag("hp_bar", kRefilledColor);
}

void BattleHead::refreshExp() {
    // Units other than party heroes, and templates, have no progress to show, so the bar is
    // emptied.
    if (!isPartyHero() || unit_.as<Hero>()->isTemplete) return setBarProgressByTag("exp_bar", 0);
    const InfoHero::Progress progress = InfoHero::getExp(*heroRecord());
    setBarProgressByTag("exp_bar", share(progress.exp, progress.expNeeded));
    createLabelOnFlag("flag_exp", fmt::format("EXP:{}/{}", progress.exp, progress.expNeeded));
}

void BattleHead::refreshLoseLine() {
    const auto line = getComponentByTag<UIComponent>("lose_line");
    const auto bar = getBarByTag("hp_bar");
    if (!line || !bar) return;
    line->setVisible(healthLimit() < 1);
    // A bar that starts at 10 and is 80 wide, with a limit of 0.75, puts the line at 10 + 60 - 2 =
    // 68.
    line->setPos(bar->originalX + bar->width * healthLimit() - kLoseLineInset, {});
}

void BattleHead::setBattleEventEnabled(bool enabled) {
    // Turning on twice would follow the events twice, so the second call ends here. Turning off
    // runs through each time.
    if (std::exchange(battleEvents_, enabled) && enabled) return;
    showPart(*this, "selected", false);
    if (enabled) return followBattleEvents();
    follower_.drop(EventName(Unit::kSelect));
    follower_.drop(EventName(CombatUnit::kHurt));
}

void BattleHead::followBattleEvents() {
    // A layout without this part follows neither event, so it does not shake on critical hits
    // either.
    if (!hasComponent("selected")) return;
    follower_.follow(Unit::kSelect, [this](const Unit::Select& select) {
        showPart(*this, "selected", select.value);
        // The preview belongs to the selection and goes with it.
        if (!select.value) return showPart(*this, "heal_bar", false);
        if (select.params.type == "use_item") previewHeal(select.params.itemData);
    });
    follower_.follow(CombatUnit::kHurt, [this](const CombatUnit::Hurt& hurt) {
        if (!hurt.isCritical) return;
        // The head jumps to the smaller size at once and grows back, which reads as a jolt.
        setScale(kShakeScale);
        runAction(engine::action::scaleTo(kShakeSeconds, 1, engine::Ease::OutSine));
    });
}

void BattleHead::previewHeal(const Row& item) {
    if (!getBarByTag("heal_bar") || item.integer("use_type") != kHealingItem) return;
    const double max = unit_->attrs["hp"];
    // The preview stops at the limit: 40 health and an item of 50, with a maximum of 100 and a
    // limit of 0.75, shows 75 and not 90.
    const double healed = std::min(unit_->battleData.hp + item.number("use_value1"), max * healthLimit());
    show("heal_bar");
    setBarProgressByTag("heal_bar", share(healed, max));
    setBarColorByTag("heal_bar", kHealPreviewColor);
}

void BattleHead::resetCD() {
    if (const auto glare = getComponentByTag("cd_flash")) glare->setOpacity(0);
    showPart(*this, "cd_flash", false);
    setTouchEnabledTag("cd", false);
}

void BattleHead::addTap(TapHandler handler) {
    // Copied before the handler is moved into the button, or an empty one would be kept.
    onTap_ = handler;
    button("touch", std::move(handler));
}

void BattleHead::addTouch(TouchHandler handler) {
    button("touch", {})->addTouch(std::move(handler));
}

bool BattleHead::getTouchOver(engine::Vec2 point) const {
    return component("touch")->getTouchOver(point);
}
