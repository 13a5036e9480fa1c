// How a combat unit chooses a skill, and the steps that carry a cast from its wind-up to its recovery.
#include "runtime/log.h"
#include "runtime/misc_config.h"
#include "runtime/string_util.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

// Chooses a unit's next skill and carries the cast through its steps on the frame clock.
// checkAutoSkill weighs the packs and castManualSkill takes the one it is given; both fill
// `casting` through prepareCast, and castSkill begins the wind-up. From then on updateCastSkill
// acts once casting.time has come: it pays, swings or leaps, strikes, and either repeats or
// recovers. What a strike sets off may clear or replace `casting`, so strike works on its own
// copies of row and pack and checks before going on.
constexpr double kLeastLeapFrames = 30;
constexpr double kDefaultLeapSpeed = 10;

/// The column "multiple_other": whom the repeats of a cast strike.
enum class RepeatAim { kSameTarget = 0, kAnotherTarget = 1, kAnyTarget = 2 };

// These checks need no target, so they come before the search for one. An unset safeCD counts as
// passed.
bool isEligible(const SkillPack& pack, double now) {
    if (!pack.inited || (pack.type != SkillKind::kAttack && pack.type != SkillKind::kSkill)) return false;
    return pack.cd <= now && pack.safeCD.value_or(0) <= now && SkillManager::checkPower(pack, now);
}

}

// True means that `casting` is filled with the first pack that fits, in the order of the lists,
// with manual skills before attacks. Starting the cast is left to the caller.
bool CombatUnit::checkAutoSkill(bool noTarget, const UnitIds& exceptMap) {
    const double now = WarMachine::getFrame();
    if (thinkFreezedAI || now < thinkStartTime) return false;
    // A running cast bars a new choice only while it has a target.
    if ((!isSkillFree() && casting.target) || isDead() || now < casting.sharedCD) return false;

    const auto choose = [&](const Ref<SkillPack>& pack, bool isManual) {
        if (!pack || !isEligible(*pack, now) || !aimAutoSkill(pack, noTarget, exceptMap)) return false;
        // prepareCast leaves this flag alone; imposeStates reads it to tell which ban cuts the
        // cast short.
        casting.isManual = isManual;
        return true;
    };
    const auto chooseFrom = [&](const std::vector<Ref<SkillPack>>& packs, bool isManual) {
        return std::ranges::any_of(packs, [&](const auto& pack) { return choose(pack, isManual); });
    };

    // The draw for a random set is made even if its skill may not be used.
    const Ref<SkillPack> onOffer = getRanSkill();
    if (autoManual && !getState(UnitState::kNoSkill)) {
        // A unit with a random set has just that one offer; its manualSkills are not weighed.
        if (isRanSkill() ? choose(onOffer, true) : chooseFrom(manualSkills, true)) return true;
    }
    return !getState(UnitState::kNoAttack) && chooseFrom(autoSkills, false);
}

/// Writes the skill into `casting` if it finds a target.
bool CombatUnit::aimAutoSkill(const Ref<SkillPack>& pack, bool noTarget, const UnitIds& except) {
    const auto hasAim = [&](const SkillTargeting& aim) {
        return pack->trigger && (battleData.target || noTarget || trapOnly || !aim.aimsAtEnemies);
    };
    // Most fighters without a target weigh skills that no buff changes: those are passed over before their row is
    // taken, as the row is what the pack holds and taking it draws nothing.
    if (!hasAim(pack->aim) && !SkillManager::mayChangeSkill(*this, *pack)) return false;
    const Row row = SkillManager::getSkillData(*this, *pack);
    // A buff may have put another row in its place.
    const SkillTargeting aim = row == pack->data ? pack->aim : SkillTargeting::of(row);
    if (getState(UnitState::kNoMove) && aim.isLeap) return false;
    if (!hasAim(aim)) return false;

    const auto [ready, target] =
        SkillManager::findAutoSkillTarget(*this, row, aim, battleData.target, except, lockedTargets());
    if (ready) prepareCast(pack, row, target);
    return ready;
}

// No value leaves the search free; it is not the same as an empty list, which would name no target
// at all.
std::optional<std::vector<Ref<CombatUnit>>> CombatUnit::lockedTargets() const {
    if (!battleData.target || !getState(UnitState::kLockHate)) return {};
    return std::vector{battleData.target};
}

void CombatUnit::prepareCast(const Ref<SkillPack>& pack, const Row& row, const SkillTarget& target) {
    // The cooldown proper starts in commitCast, after the wind-up. In the meantime safeCD keeps a
    // hero's skill from being taken again: with a castCD of 30, one prepared at frame 500 is
    // refused before 530. A row with a cd of 0 goes without.
    if (isHero() && row.integer("type") == SkillKind::kSkill && row["cd"] != Cell(0)) {
        pack->safeCD = WarMachine::getFrame() + MiscConfig::castCD;
    }
    casting.skillData = row;
    casting.skillPack = pack;
    casting.target = target;
}

bool CombatUnit::castManualSkill(int skillID, const SkillTarget& target) {
    if (getState(UnitState::kNoSkill)) return false;
    const auto pack = getSkillPack(skillID);
    if (!pack) Log::warn("no skillpack at {}", skillID);
    return pack && castManualSkill(pack, target);
}

bool CombatUnit::castManualSkill(const Ref<SkillPack>& pack, const SkillTarget& target) {
    if (getState(UnitState::kNoSkill) || WarMachine::getFrame() < pack->safeCD.value_or(0)) return false;
    prepareCast(pack, SkillManager::getSkillData(*this, *pack), target);
    casting.isManual = true;
    stopAndCast();
    return true;
}

// Nothing is paid yet. Cooldown, power and ammo wait for commitCast, so a cast interrupted in its
// wind-up has cost none of them.
void CombatUnit::castSkill() {
    const Row& row = casting.skillData;
    enterStep(CastStep::kWindUp, row.number("pre_time"));
    playEffect(row.text("focus_effect"));
    // The marks of a cast that this one replaces would stay for good.
    clearSkillWarning();
    if (row.integer("warning") == 1 && casting.target) {
        casting.warnAssets = SkillManager::addWarning(*this, casting.target, *casting.skillPack);
    }
}

// The time is the frame at which the step falls due: a pre_time of 12 entered at 300 gives 312.
void CombatUnit::enterStep(CastStep step, double frames) {
    casting.step = step;
    casting.time = WarMachine::getFrame() + frames;
}

void CombatUnit::interruptSkill() {
    // Before the early return, so that marks go even when no cast is running.
    clearSkillWarning();
    if (isSkillFree()) return;
    casting.step = CastStep::kIdle;
    casting.time = 0;
    casting.target = {};
    setAction("idle");
}

void CombatUnit::clearSkillWarning() {
    if (const auto warning = std::exchange(casting.warnAssets, {})) SkillManager::removeWarning(*warning);
}

void CombatUnit::updateCastSkill() {
    if (isSkillFree() || WarMachine::getFrame() < casting.time) return;
    switch (casting.step) {
    // The wind-up pays once and starts the first blow in the same update; a repeat joins here
    // without paying again.
    case CastStep::kWindUp: commitCast(); [[fallthrough]];
    case CastStep::kRepeat: return isLeap(casting.skillData) ? startLeap() : startSwing();
    case CastStep::kStrike: return strike();
    case CastStep::kRecovery: return endRecovery();
    case CastStep::kIdle:
    case CastStep::kSettle: return;
    }
}

/// Pays for the cast.
void CombatUnit::commitCast() {
    const Ref<SkillPack> pack = casting.skillPack;
    const Row row = casting.skillData;
    pack->multiple = drawRepeats(row);
    pack->already = make<UnitIds>();

    double cooldown = drawNumber(row["cd"]);
    if (const auto* dust = getDustSkill(row.integer("base_id"))) {
        cooldown = std::max(0.0, cooldown - dust->skill_cd_reduce);
    }
    startCooldown(*pack, cooldown);
    if (isRanSkill()) onRanSkillOver(*pack);
    SkillManager::buffTriggerCD(*this, *pack);
    const bool showsGauge = row.integer("power_as_cd") == 1;
    if (!showsGauge) startSharedCooldown();
    SkillManager::resetPower(*this, *pack, WarMachine::getFrame());
    if (row.id() != pack->id) spendAmmo(row.id());

    if (row.integer("type") != SkillKind::kSkill) return;
    if (showsGauge) {
        dispatchSkillPower(*pack);
    } else {
        dispatchSkillCD(*pack);
    }
    if (pack == getManualSkill()) showActiveCooldown(*pack);
}

// The first blow is among those counted: "3,15" leaves two repeats, 15 frames apart.
std::optional<SkillPack::Multiple> CombatUnit::drawRepeats(const Row& row) {
    if (!row.isSet("multiple")) return {};
    const auto parts = StringUtil::split(row.text("multiple"), ",");
    SkillPack::Multiple repeats{.leftTimes = static_cast<int>(drawNumber(Cell::parse(parts[0]))) - 1};
    if (parts.size() > 1) repeats.interval = drawNumber(Cell::parse(parts[1]));
    return repeats;
}

/// A buff that replaces a skill by this one uses up a round. The next buff update removes one that is spent.
void CombatUnit::spendAmmo(int replacementID) {
    if (const Ref<Buff> buff = ammoBuffFor(replacementID)) {
        --*buff->ammo;
        dispatchAmmo(*buff);
    }
}

Ref<Buff> CombatUnit::ammoBuffFor(int replacementID) const {
    for (const auto& buff : getBuffs()) {
        const bool replaces = buff->timing == BUFF_TIMING::ATTACK_REPLACE || buff->timing == BUFF_TIMING::SKILL_REPLACE;
        if (replaces && buff->ammo && buff->data.integer("trigger_skill") == replacementID) return buff;
    }
    return {};
}

// A row without an action counts as 0 frames, so its recovery is post_time alone.
double CombatUnit::castActionFrames(const Row& row) const {
    const std::string name = row.text("action");
    return name.empty() ? 0 : getActionTotalFrameTime(name);
}

void CombatUnit::startSwing() {
    if (casting.step == CastStep::kRepeat) {
        const double interval = casting.skillPack->multiple->interval;
        if (casting.target) attackAnimation(casting.target, interval);
        return enterStep(CastStep::kStrike, interval);
    }
    const auto blow = getSpineEventTime(casting.skillData.text("action"), "attack");
    // Without an "attack" event the blow falls at three quarters of the action: frame 30 of 40.
    // strike then leaves the last quarter, 10 frames, for the recovery.
    const double delay = blow ? *blow : std::floor(castActionFrames(casting.skillData) * 3 / 4);
    if (casting.target) attackAnimation(casting.target);
    enterStep(CastStep::kStrike, delay);
}

MapPoint CombatUnit::chooseLeapDestination(const Row& row) {
    if (leapsAtRandom(row)) {
        if (const auto landing = SkillManager::findRandomTile(*this, row, warRandom.get())) {
            return map->tileToMap(landing);
        }
    }
    const SelectType aim = selectTypeOf(row);
    // A leap in a direction, like one without a target, comes down at the centre of the unit's own
    // tile.
    const bool isOnTheSpot = aim == SelectType::kSelf || aim == SelectType::kDirection || !casting.target;
    return isOnTheSpot ? map->toTileCenter(position()) : casting.target.position();
}

void CombatUnit::startLeap() {
    const Row row = casting.skillData;
    const MapPoint dest = chooseLeapDestination(row);
    // Leaps summon at take-off; strike passes them over, so that one blow does not summon twice.
    SkillManager::trySummon(SkillManager::SUMMON_TIME::CAST, row, refOf(this), this);
    if (selectTypeOf(row) != SelectType::kUnit && map->mapToTile(dest) != tile) clearTarget();

    const double pace = row.isSet("jump_speed") ? row.number("jump_speed") : kDefaultLeapSpeed;
    const auto frames = jump(dest, pace, row.number("jump_height"), {}, kLeastLeapFrames, {}, false);
    if (!frames) return;
    getEffectGen()->castEffect(row.text("jump_start_effect"), dest);
    jumpStopEffect = row.text("jump_stop_effect");
    for (const SkillBuff& buff : skillBuffs(row)) {
        if (buff.target != BuffTarget::kCaster || !buff.lastsJump) continue;
        // The buff is given the length of the flight in place of a time of its own.
        if (warRandom->next() < buff.prob) addBuff(buff.id, {.time = frames, .casterID = id});
    }

    enterStep(CastStep::kStrike, *frames);
    // A flight of 40 frames with an action of 24 walks for 28 and then swings, so that frame 12 of
    // the action meets the landing. A flight shorter than half the action swings at once.
    animateLeap(dest, *frames - castActionFrames(row) / 2);
    if (selectTypeOf(row) == SelectType::kDirection && casting.target) faceTo(casting.target.position());
}

/// The blow is timed so that its middle comes with the landing.
void CombatUnit::animateLeap(MapPoint dest, double framesToBlow) {
    if (framesToBlow <= 0) return attackAnimation(dest);
    setAction("walk");
    const auto blow = [this, dest] {
        setAction("idle");
        attackAnimation(dest);
    };
    MapFrameManager::setTimeout(blow, framesToBlow, this);
}

void CombatUnit::strike() {
    const Ref<SkillPack> pack = casting.skillPack;
    const Row row = casting.skillData;
    if (!isLeap(row)) SkillManager::trySummon(SkillManager::SUMMON_TIME::CAST, row, refOf(this), this);
    clearSkillWarning();
    castDo(row, {.skillPack = pack});
    if (!casting.skillPack) return; // It has died of it.

    // A cast set off by the blow may have put another pack in `casting`, which ends the repeats.
    // aimRepeat comes last because it changes the target.
    const bool repeats = pack == casting.skillPack && pack->multiple && pack->multiple->leftTimes > 0 && aimRepeat(row);
    if (repeats) {
        --pack->multiple->leftTimes;
        // Due at once; the interval is waited out in startSwing, between the swing and its blow.
        enterStep(CastStep::kRepeat, 0);
    } else {
        // With an action of 40 frames and a post_time of 5 this makes 15 after a swing, and 25
        // after a leap, half of whose action is still to come.
        enterStep(CastStep::kRecovery,
                  std::floor(castActionFrames(row) / (isLeap(row) ? 2 : 4)) + row.number("post_time"));
    }
    // Counted for each blow, repeats included, while onCastOver waits for the last.
    if (row.integer("type") == SkillKind::kAttack) addPowerToAll(PowerType::kAttacks);
    if (!repeats) onCastOver();
}

/// False if the repeat needs a new target and there is none.
bool CombatUnit::aimRepeat(const Row& row) {
    const auto aim = RepeatAim(row.integer("multiple_other"));
    if (aim != RepeatAim::kAnotherTarget && aim != RepeatAim::kAnyTarget) return true;
    const UnitIds except = aim == RepeatAim::kAnotherTarget ? *casting.skillPack->already : UnitIds();
    const auto [ready, target] =
        SkillManager::findAutoSkillTarget(*this, row, battleData.target, except, lockedTargets());
    if (!ready) return false;
    // A target that is only a place leaves the battle target as it was.
    if (target.unit()) battleData.target = target.unit();
    casting.target = target;
    return true;
}

void CombatUnit::endRecovery() {
    const Row row = casting.skillData;
    casting.step = CastStep::kSettle;
    if (!aimsAtEnemies(row)) clearTarget();
    if (row.integer("terminate") == 1) {
        // The exchange keeps the health that was left, so that its loss can be reported before
        // die.
        const double lost = std::exchange(battleData.hp, 0);
        WarMachine::onHpChange(*this, 0, -lost);
        return die();
    }
    const int kind = row.integer("type");
    if (kind == SkillKind::kAttack) addFleeState(FleeState::kAttacked);
    if (kind == SkillKind::kSkill) addFleeState(FleeState::kUsedSkill);
}
