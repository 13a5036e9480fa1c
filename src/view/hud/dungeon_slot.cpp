/*
 * Shows on one button whether a hero's skill, a support skill or a rune can be used. Each kind of
 * content goes through `bind`, which drops what the old content left running and points the
 * follower at the new owner; the callbacks registered after that drive the display. A cooldown
 * runs in a frame loop, whereas power and charges are drawn straight from their events, and all
 * three share the `cd` tag, the number and the sweep. `reset` ends the loop and the subscriptions,
 * so it has to come before new ones are made.
 */
#include "view/hud/dungeon_slot.h"

#include "engine/action.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/shader.h"
#include "view/hud/cooldown_sweep.h"
#include "world/battle/modao.h"
#include "world/battle/skill_pack.h"
#include "world/battle/war_machine.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero_copy.h"

#include <cmath>

namespace action = engine::action;

namespace {

constexpr int kSlotFlashDepth = 900;
constexpr int kManaBlockDepth = 200;
constexpr double kManaBlockStep = 19;
constexpr double kFlashFrames = 10;
constexpr double kFlashSeconds = 0.4;
constexpr double kSecond = FrameLooper::kFramesPerSecond;

void showHealthBar(UILayout& slot, bool visible) {
    if (!slot.hasComponent("bar_bg")) return;
    slot.show("bar_bg", visible);
    slot.show("hp_bar", visible);
}

/// Whole seconds, and tenths in the last one.
double secondsShown(double frames) {
    // One and a half seconds show 2, exactly one shows 1, and three quarters of one show 0.8, as
    // 7.5 tenths round up. A cooldown that has just run past its end comes in negative and counts
    // as 0.
    return frames > kSecond ? std::ceil(frames / kSecond) : std::ceil(std::max(frames, 0.0) * 10 / kSecond) / 10;
}

}

DungeonSlot::DungeonSlot(const engine::Rect& rect, std::string uiName) : DropSlot(rect, std::move(uiName)) {}

void DungeonSlot::initUI() {
    DropSlot::initUI();
    setAlwaysShowNumber(true);
    component("bg")->setOpacity(0);
    component("cd_flash")->setDepth(kSlotFlashDepth);
    if (hasComponent("plate")) fitSize("plate");
    flag("flag_cd").width += widthOffset;
    flag("flag_cd").height += heightOffset;
    setAuto(false);
    hide("cd_flash");
    hide("mp_bar");
    showHealthBar(*this, false);
}

void DungeonSlot::onExit() {
    reset();
    DropSlot::onExit();
}

void DungeonSlot::bind(const Ref<Object>& owner, rewardInfo entry, Row skill) {
    reset();
    follower_.setSource(owner);
    hero_ = owner.as<HeroBase>();
    skill_ = std::move(skill);
    skill_ ? setDrop(std::move(entry)) : clearDrop();
}

void DungeonSlot::setContent(const Ref<HeroBase>& hero, const Ref<SkillPack>& skill) {
    bindSkill(hero, skill);
}

void DungeonSlot::setContent(const Ref<Modao>& caster, const Ref<SkillPack>& skill) {
    bindSkill(caster, skill);
}

void DungeonSlot::setContent(const Ref<Modao>& caster, const ItemCount& rune) {
    if (rune.base_id <= 0) return bind(caster, {}, {});
    const Row skill = CsvParser::getCsvData("skill", CsvParser::getCsvData("item", rune.base_id)["use_skill"]);
    bind(caster, {DropType::ITEM, rune}, skill);
    // A rune waits for its own cooldown and for the one under the shared event; unless one is
    // forced, `startCD` lets the later end win.
    followCooldown(eventFor(Caster::kSkillCD, skill.id()).name);
    followCooldown(Modao::kSharedCD.name.text());
    setSkillEnabled(rune.num > 0);
    startOpeningCD();
}

void DungeonSlot::bindSkill(const Ref<Object>& owner, const Ref<SkillPack>& skill) {
    if (!skill) return bind(owner, {}, {});
    bind(owner, {DropType::SKILL, RowId{skill->id}}, skill->data);
    const auto hero = hero_.lock();
    // Charges come first, then power, then time. They would overwrite each other's number and
    // sweep, so only one of them is followed.
    if (!followCharges()) {
        if (skill_.integer("power_as_cd") == 1) {
            follower_.follow(eventFor(CombatUnit::kSkillPower, skill->id),
                             [this](const auto& gauge) { showPower(gauge.power, gauge.powerValue); });
        } else {
            followCooldown(eventFor(Caster::kSkillCD, skill->id).name);
        }
        if (hero) hero->dispatchManualSkillsCD();
    }
    // `reset` leaves this tag alone, so one held for the previous content is let go here; for a
    // hero, `refreshBlocked` may set it again.
    setGrayTag("no_skill", false);
    if (hero) {
        followHero();
        followHealth();
    }
    startOpeningCD();
}

bool DungeonSlot::followCharges() {
    // The columns are read up to the first gap: with `buff_1` and `buff_3` set but not `buff_2`,
    // the third is not looked at. The first buff that has `ammo_times` decides.
    for (int n = 1; skill_.isSet({"buff_", n}); ++n) {
        const Row buff = CsvParser::findCsvData("buff", skill_[{"buff_", n}]);
        if (!buff || !buff.isSet("ammo_times")) continue;
        follower_.follow(eventFor(CombatUnit::kBuffTimes, buff.id()),
                         [this](const auto& left) { showCharges(left.times, left.maxTimes); });
        return true;
    }
    return false;
}

void DungeonSlot::followCooldown(std::string_view event) {
    follower_.follow<SkillCD>(std::string(event), [this](const SkillCD& cooldown) {
        // A reduced cooldown can end sooner than the one being shown, and `startCD` would ignore
        // it if it were not forced.
        startCD(cooldown.cd, cooldown.cdMax, cooldown.trigger_cd_reduce.has_value());
    });
}

void DungeonSlot::followHero() {
    for (const std::string_view state : {UnitState::kNoSkill, UnitState::kNoMove}) {
        follower_.follow(eventFor(CombatUnit::kStateChanged, state), [this] { refreshBlocked(); });
    }
    follower_.follow(CombatUnit::kDie, [this] { refreshBlocked(); });
    follower_.follow(HeroBase::kSwitchSkill, [this](const HeroBase::SwitchSkill& change) {
        setContent(hero_.lock(), hero_->getActiveSkill());
        if (change.noCD) return;
        const double length = CsvParser::getConfig("switch_skill_cd").number();
        // Starts after `setContent`, whose `reset` would stop it, and is forced so that it
        // replaces an opening cooldown that ends later.
        startCD(WarMachine::getFrame() + length, length, true);
    });
    if (hero_->type == UnitType::kHeroCopy) {
        follower_.follow(EventName(HeroCopy::kSetAutoSkill), [this] {
            if (!hero_->isSwitchSkill()) setAuto(hero_->isAutoSkill());
        });
    }
    refreshBlocked();
}

void DungeonSlot::followHealth() {
    if (!hasComponent("bar_bg")) return;
    createBarByTag("hp_bar", CombatUnit::kFriendBarColor);
    showHealthBar(*this, true);
    follower_.follow(CombatUnit::kHpChanged, [this] { refreshHealth(); });
    refreshHealth();
}

void DungeonSlot::startOpeningCD() {
    if (!skill_.isSet("pre_cd")) return;
    const double length = skill_.number("pre_cd");
    startCD(WarMachine::getFrame() + length, length);
}

void DungeonSlot::clearContent() {
    setAuto(false);
    bind({}, {}, {});
    showHealthBar(*this, false);
}

void DungeonSlot::reset() {
    follower_.dropAll();
    const auto glare = component("cd_flash");
    glare->stopAllActions();
    glare->setOpacity(0);
    glare->setVisible(false);
    setTouchEnabledTag("cd", false);
    showNumber({});
    MapFrameManager::stopLoop(cdLoop_);
    if (sweep_) std::exchange(sweep_, {})->removeFromParent();
    // An end kept from the old content would make `startCD` ignore a cooldown of the new one that
    // ends earlier.
    cdEnd_.reset();
}

void DungeonSlot::setAuto(bool isAuto) {
    component("border")->setOpacity(isAuto ? 255 : 0);
}

void DungeonSlot::setMp(double blocks) {
    clearMp();
    show("mp_bar", blocks > 0);
    if (blocks <= 0) return;
    double left = blocks;
    for (const auto& block : duplicateComponent("mp_bar", static_cast<int>(std::ceil(blocks)) - 1, kManaBlockStep, 0)) {
        // A cost of 2.3 asks for 2 copies, and `left` runs through 2.3, 1.3 and 0.3, so full
        // blocks get 1 and the last gets 0.3. The position then moves to the middle of the filled
        // part: a width of 20 filled to 0.3 is placed 3 from the block's `x`.
        const double fill = std::min(left--, 1.0);
        block->setDepth(kManaBlockDepth);
        block->setScaleX(fill);
        block->setPositionX(block->x + block->width * fill / 2);
    }
}

void DungeonSlot::clearMp() {
    clearDuplicated("mp_bar");
}

void DungeonSlot::setSkillEnabled(bool enabled) {
    setGrayTag("disabled", !enabled);
}

void DungeonSlot::onModaoManaChanged(double mana) {
    if (skill_) setGrayTag("no_skill", mana < skill_.number("mp"));
}

void DungeonSlot::setGrayTag(const std::string& tag, bool held) {
    setTouchEnabledTag(tag, held);
    held ? Shader::gray(icon) : Shader::recover(icon);
}

void DungeonSlot::refreshBlocked() {
    // A jump is also blocked by `no_move`, which leaves the other skills usable.
    const bool isPinned = skill_.integer("is_jump") == 1 && hero_->getState("no_move");
    setGrayTag("no_skill", hero_->getState("no_skill") || hero_->isDead() || isPinned);
}

void DungeonSlot::refreshHealth() {
    const double max = hero_->attrs["hp"];
    const double fraction = max > 0 ? std::clamp(hero_->battleData.hp / max, 0.0, 1.0) : 0;
    setBarProgressByTag("hp_bar", fraction);
    setBarColorByTag("hp_bar", InfoHero::getHpColor(fraction));
}

void DungeonSlot::startCD(double endFrame, std::optional<double> length, bool force) {
    // With an end at frame 1500 on show, one at 1300 is dropped unless forced, and an equal one
    // starts again. Without a length nothing happens, forced or not, as the sweep could not be
    // scaled.
    if (!length || (!force && cdEnd_ && endFrame < *cdEnd_)) return;
    cdEnd_ = endFrame;
    MapFrameManager::stopLoop(cdLoop_);
    setTouchEnabledTag("cd", true);
    framesLeft_ = endFrame - WarMachine::getFrame();
    flashed_ = false;
    cdLoop_ = MapFrameManager::startLoop(this, [this, total = *length](const Tick& tick) { updateCD(tick, total); });
}

void DungeonSlot::updateCD(const Tick& tick, double length) {
    showNumber(secondsShown(framesLeft_));
    framesLeft_ -= tick.passed;
    // `exchange` is reached only within the last 10 frames and lets the flash through once. The
    // tick ends there, so even a jump from 12 frames left to -1 flashes first and finishes on the
    // next tick.
    if (framesLeft_ <= kFlashFrames && !std::exchange(flashed_, true)) return flash();
    // With 75 of 300 frames left the sweep is 0.25; a length of 0 shows it full instead of
    // dividing by zero.
    if (framesLeft_ > 0) return showSweep(length > 0 ? framesLeft_ / length : 1);
    showSweep(0);
    setTouchEnabledTag("cd", false);
    showNumber({});
    MapFrameManager::stopLoop(cdLoop_);
}

void DungeonSlot::flash() {
    const auto glare = component("cd_flash");
    glare->stopAllActions();
    glare->setVisible(true);
    glare->setOpacity(255);
    glare->runAction(action::sequence({action::fadeOut(kFlashSeconds, engine::Ease::InSine), action::hide()}));
}

void DungeonSlot::showPower(double power, double needed) {
    // A need of 0 would divide by zero below. With 30 of 100 the number is 70 and the sweep 0.7.
    if (needed <= 0) return;
    const double missing = needed - power;
    setTouchEnabledTag("cd", missing > 0);
    showNumber(missing > 0 ? std::optional(missing) : std::nullopt);
    showSweep(missing / needed);
}

void DungeonSlot::showCharges(int times, int maxTimes) {
    // The tag is held while the count is above 0: 3 of 5 show the number 3 and a sweep of 0.6, and
    // 0 lets the tag go.
    setTouchEnabledTag("cd", times > 0);
    showNumber(times > 0 ? std::optional<double>(times) : std::nullopt);
    showSweep(static_cast<double>(times) / std::max(maxTimes, 1));
}

void DungeonSlot::showNumber(std::optional<double> number) {
    // The cooldown loop calls this at every tick, so the label is made anew only when the number
    // changes.
    if (std::exchange(shownNumber_, number) == number) return;
    if (!number) return removeLabelOnFlag("flag_cd");
    createLabelOnFlag("flag_cd", *number)->setDepth(kLabelDepth);
}

void DungeonSlot::showSweep(double fraction) {
    if (!sweep_) {
        const engine::Size square = flag("flag_icon").size();
        sweep_ = add<CooldownSweep>(engine::Rect{component("bg")->rect().center() - square.center(), square});
    }
    sweep_->setFraction(fraction);
}
