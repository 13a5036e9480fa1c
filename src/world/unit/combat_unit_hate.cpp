// The hate list, by which a unit may choose its target in place of by distance.
#include "runtime/notify.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <cmath>

// Keeps a hate value per enemy of one camp and points at the enemy to attack. Starting fills the
// list with zeros and registers for enemies joining or leaving, and stopping must unregister from
// the same camp's signals, which is why the camp is stored. A challenger takes over through
// addHate only by a margin, whereas reorderHate picks the plain highest. While hate is locked,
// values still grow but neither of them changes the current enemy.
void CombatUnit::startHate() {
    stopHate();
    HateStack& hate = hateStack_.emplace(HateStack{.camp = enemyCamp()});
    for (const auto& enemy : WarMachine::getUnitsByCamp(hate.camp)) hate.unitMap[enemy->id] = 0;

    hate.addEnemyHandler =
        notify::safeRegister(this, WarMachine::addUnitSignal(hate.camp), [this](const Ref<CombatUnit>& enemy) {
            hateStack_->unitMap[enemy->id] = 0;
            addHate(enemy);
        });
    hate.removeEnemyHandler =
        notify::safeRegister(this, WarMachine::removeUnitSignal(hate.camp), [this](const Ref<CombatUnit>& enemy) {
            hateStack_->unitMap.erase(enemy->id);
            if (hateStack_->current != enemy) return;
            // Cleared first because reorderHate does nothing under a hate lock, and the removed
            // enemy would otherwise stay current.
            clearCurrentHate();
            reorderHate();
        });
}

void CombatUnit::stopHate() {
    const auto hate = std::exchange(hateStack_, {});
    if (!hate) return;
    notify::unregister(WarMachine::addUnitSignal(hate->camp), hate->addEnemyHandler);
    notify::unregister(WarMachine::removeUnitSignal(hate->camp), hate->removeEnemyHandler);
}

void CombatUnit::addHate(const Ref<CombatUnit>& unit, double value) {
    if (!hateStack_ || !hateStack_->unitMap.contains(unit->id)) return;
    const double hate = hateStack_->unitMap[unit->id] += value;
    const Ref<CombatUnit>& current = hateStack_->current;
    if (getState(UnitState::kLockHate) || unit == current) return;
    // With a ratio of 1.2 and the current enemy at 100, a challenger needs more than 120. The
    // margin stops the target flipping between near-equal enemies.
    if (!current || hate > hateStack_->of(*current) * hateOrderRatio) setCurrentHate(unit);
}

void CombatUnit::setCurrentHate(const Ref<CombatUnit>& unit) {
    if (!hateStack_) return;
    hateStack_->current = unit;
    reBattleThink();
}

void CombatUnit::reduceCurrentHate() {
    if (!hateStack_ || !hateStack_->current) return;
    const auto listed = hateStack_->unitMap.find(hateStack_->current->id);
    if (listed == hateStack_->unitMap.end()) return;
    // At a ratio of 1.2, a hate of 100 drops to 83.
    listed->second = std::floor(listed->second / hateOrderRatio);
    reorderHate();
}

Ref<CombatUnit> CombatUnit::getCurrentHate() {
    if (!hateStack_) return {};
    if (!hateStack_->current) reorderHate();
    return hateStack_->current;
}

void CombatUnit::clearCurrentHate() {
    if (hateStack_) hateStack_->current.reset();
}

void CombatUnit::reorderHate() {
    if (!hateStack_ || getState(UnitState::kLockHate)) return;
    Ref<CombatUnit> best;
    std::pair<double, double> bestRank;
    for (const auto& [enemyID, hate] : hateStack_->unitMap) {
        const auto enemy = getUnit(enemyID).as<CombatUnit>();
        if (!enemy) continue;
        // Pairs compare hate first, then the negated range, so at equal hate an enemy 100 away
        // (-100) beats one 200 away (-200).
        if (const std::pair rank{hate, -getRange(*enemy)}; !best || rank > bestRank) {
            best = enemy;
            bestRank = rank;
        }
    }
    // Becomes null if no listed id resolves to a combat unit.
    hateStack_->current = best;
}

double CombatUnit::HateStack::of(const CombatUnit& enemy) const {
    const auto listed = unitMap.find(enemy.id);
    return listed == unitMap.end() ? 0 : listed->second;
}
