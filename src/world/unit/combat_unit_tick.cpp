// What a combat unit does in each battle frame: its tick and its choice of a target.
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/combat_unit.h"

namespace {

bool isInPlay(const CombatUnit& unit) {
    return !unit.isDead() && !unit.battleOut;
}

/// The nearest of the enemies that stand on a tile, and of two as near the older. Those that are not meant as targets
/// come in only when there is no other.
Ref<CombatUnit> nearestEnemy(const CombatUnit& seeker) {
    // hasCandidate is set even for an enemy without a tile, which can never become the unit. The
    // two must stay apart, since hasCandidate alone decides which group is used.
    struct Choice {
        bool hasCandidate = false;
        const Ref<CombatUnit>* unit = nullptr;
        std::pair<double, int> rank;
    };
    Choice preferred;
    Choice lastResort;
    for (const auto& enemy : WarMachine::getUnitsByCamp(seeker.enemyCamp())) {
        if (!isInPlay(*enemy) || enemy->isProtected()) continue;
        Choice& choice = enemy->summonNoTarget ? lastResort : preferred;
        choice.hasCandidate = true;
        if (!enemy->tile) continue;
        // Pairs compare by range first and by id only when the ranges are equal, so (3, 12) comes
        // before (3, 15), and both before (4, 1).
        const std::pair rank{seeker.getRange(*enemy), enemy->id};
        if (!choice.unit || rank < choice.rank) choice = {true, &enemy, rank};
    }
    // A preferred enemy that stands on no tile still keeps the last resorts out, and then no
    // target is found.
    const Choice& chosen = preferred.hasCandidate ? preferred : lastResort;
    return chosen.unit ? *chosen.unit : Ref<CombatUnit>();
}

}

// think says whether the unit may also decide on fleeing and pursuit in this frame; buffs,
// cooldowns and casting go on without it.
void CombatUnit::battleUpdate(bool think) {
    if (!isInPlay(*this) || (startOut && WarMachine::getFrame() < *startOut)) return;
    // At zero hp an undeadable unit is set back to 1 and goes on with its tick, while another dies
    // here.
    if (battleData.hp <= 0) {
        WarMachine::onHpChange(*this, battleData.hp, 0);
        if (!undeadable) return die();
        battleData.hp = 1;
    }

    updateBuff();
    checkCDOver();
    checkTarget();
    mind_.runHook("onUpdate", think);

    const bool inAttackPosition = !isTestBattle && checkAutoSkill();
    if (inAttackPosition && !isJumping() && !inFlee()) stopAndCast();
    if (think && !thinkFreezed && !thinkFreezedAI && !trapOnly) {
        // If the flight reports true, the tick ends here: the unit lets go of its hate and target,
        // and neither casts nor recovers hp in this frame.
        if (flight_.update()) return breakOff();
        clearFleeState();
        if (isSkillFree() && !inAttackPosition) pursue();
    }
    // Asked again, since the thinking above may have found a target or ended the movement.
    if (!isTestBattle && !moving && checkAutoSkill()) stopAndCast();
    updateCastSkill();

    // The unit's own cast may have led to its death, so this is checked before it recovers hp.
    if (isDead()) return;
    hpResume();
    if (casting.step == CastStep::kSettle) returnToTileCenter();
}

void CombatUnit::stopAndCast() {
    stop();
    castSkill();
}

void CombatUnit::breakOff() {
    clearFleeState();
    clearCurrentHate();
    clearTarget();
}

void CombatUnit::pursue() {
    if (!battleData.target) return battleThink();
    // A moving unit keeps its path while the target stays on the tile recorded in preTargetTile; a
    // new path is sought only when the target has changed tile or the unit stands still.
    if (!moving || battleData.preTargetTile != battleData.target->tile) tryBattleFollow();
}

void CombatUnit::returnToTileCenter() {
    if (moving || !tile || isJumping() || getState(UnitState::kNoMove)) return;
    if (!checkTileCenter() && tile->isMasterUnit(*this)) moveToTileCenter();
}

bool CombatUnit::isProtected() const {
    // godTime is the last protected frame, itself included; zero means no protection.
    return godTime > 0 && WarMachine::getFrame() <= godTime;
}

void CombatUnit::battleThink() {
    if (trapOnly || WarMachine::getFrame() < thinkStartTime) return;
    // With isUseHate the hated unit replaces the present target, even by none, and the nearest
    // enemy then fills the gap.
    if (isUseHate) battleData.target = getCurrentHate();
    if (!battleData.target) battleData.target = nearestEnemy(*this);
}

void CombatUnit::reBattleThink() {
    clearTarget();
    if (!thinkFreezed && !thinkFreezedAI) battleThink();
}

void CombatUnit::clearTarget() {
    if (!getState(UnitState::kLockHate)) removeTarget();
}

// Under kLockHate the record of the target's tile and range goes but the target stays, whereas
// clearTarget then leaves both alone.
void CombatUnit::removeTarget() {
    removeTargetTile();
    if (!getState(UnitState::kLockHate)) battleData.target.reset();
}

void CombatUnit::removeTargetTile() {
    battleData.preTargetRange.reset();
    battleData.preTargetTile.reset();
}

// A locked hate counts as fine even without a target. If the locked target falls, this call only
// lifts the lock, and the next one drops the target and thinks again. False is returned even when
// that finds a new target.
bool CombatUnit::checkTarget() {
    if (trapOnly) return false;
    const CombatUnit* target = battleData.target.get();
    if (getState(UnitState::kLockHate)) {
        if (!target || isInPlay(*target)) return true;
        clearState(UnitState::kLockHate);
        return false;
    }
    if (!target) return false;
    if (target->tile && isInPlay(*target)) return true;
    reBattleThink();
    return false;
}

void CombatUnit::checkCDOver() {
    if (casting.step != CastStep::kSettle) return;
    const bool leapt = isLeap(casting.skillData) && selectTypeOf(casting.skillData) != SelectType::kUnit;
    // After a leap aimed at a place, the unit looks for a target and follows it while still
    // settling, unless its cast target stands on the same tile.
    if (leapt && (!casting.target.unit() || casting.target.unit()->tile != tile)) {
        reBattleThink();
        tryBattleFollow();
    }
    // casting.time is the frame at which settling ends; until then the pack and target of the cast
    // are kept.
    if (WarMachine::getFrame() < casting.time) return;
    casting.step = CastStep::kIdle;
    casting.time = 0;
    casting.skillPack.reset();
    casting.target = {};
}

bool CombatUnit::isFriendCross() const {
    // A summoned unit is judged by who summoned it.
    if (type == UnitType::kSummoned) return summonerType != UnitType::kMonster;
    return type == UnitType::kHero || type == UnitType::kPet;
}

void CombatUnit::setFlee(const Cell& states, const Cell& prob, const Cell& step, const Cell& smart, const Cell& cd) {
    flight_.set(states, prob, step, smart, cd);
}
