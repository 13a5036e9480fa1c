// The hate list, by which a unit may choose its target in place of by distance.
#include "world/unit/hate_list.h"

#include "runtime/notify.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <cmath>

void HateList::start() {
    // Drops the handlers of an earlier start, which would otherwise stay registered beside the new
    // ones.
    stop();
    List& list = list_.emplace(List{.camp = owner_.enemyCamp()});
    for (const auto& enemy : WarMachine::getUnitsByCamp(list.camp)) list.unitMap[enemy->id] = 0;

    list.addEnemyHandler =
        notify::safeRegister(&owner_, WarMachine::addUnitSignal(list.camp), [this](const Ref<CombatUnit>& enemy) {
            // Listed first, as `add` ignores an enemy that is not in the map. Adding 0 then makes
            // the newcomer the target if there is none yet.
            list_->unitMap[enemy->id] = 0;
            add(enemy, 0);
        });
    list.removeEnemyHandler =
        notify::safeRegister(&owner_, WarMachine::removeUnitSignal(list.camp), [this](const Ref<CombatUnit>& enemy) {
            list_->unitMap.erase(enemy->id);
            if (list_->current != enemy) return;
            // Cleared before choosing again, because `reorder` returns early under the hate lock
            // and would leave the departed enemy as the target.
            clearCurrent();
            reorder();
        });
}

void HateList::stop() {
    const auto list = std::exchange(list_, {});
    if (!list) return;
    // The camp kept in the list names the signal that was registered with, whatever the owner's
    // camp is by now.
    notify::unregister(WarMachine::addUnitSignal(list->camp), list->addEnemyHandler);
    notify::unregister(WarMachine::removeUnitSignal(list->camp), list->removeEnemyHandler);
}

void HateList::add(const Ref<CombatUnit>& enemy, double value) {
    if (!list_ || !list_->unitMap.contains(enemy->id)) return;
    // Hate is counted even under the lock; only the change of target is held back.
    const double hate = list_->unitMap[enemy->id] += value;
    const Ref<CombatUnit>& current = list_->current;
    if (owner_.getState(UnitState::kLockHate) || enemy == current) return;
    // With the current one at 100, a rival at 150 does not take over, but one at 151 does.
    if (!current || hate > list_->of(*current) * kOrderRatio) setCurrent(enemy);
}

// Asks for neither the lock nor the margin of `add`, and makes the owner think again.
void HateList::setCurrent(const Ref<CombatUnit>& enemy) {
    if (!list_) return;
    list_->current = enemy;
    owner_.reBattleThink();
}

void HateList::reduceCurrent() {
    if (!list_ || !list_->current) return;
    const auto listed = list_->unitMap.find(list_->current->id);
    if (listed == list_->unitMap.end()) return;
    // 100 falls to 66. `reorder` then goes by plain hate without the margin, so a rival at 70
    // becomes the target.
    listed->second = std::floor(listed->second / kOrderRatio);
    reorder();
}

Ref<CombatUnit> HateList::current() {
    if (!list_) return {};
    if (!list_->current) reorder();
    return list_->current;
}

void HateList::clearCurrent() {
    if (list_) list_->current.reset();
}

// Ranks by hate, then by nearness, as the range is negated. On a full tie the lowest id stays,
// since the map runs in order of id. Unlike `setCurrent`, it does not make the owner think again.
void HateList::reorder() {
    if (!list_ || owner_.getState(UnitState::kLockHate)) return;
    Ref<CombatUnit> best;
    std::pair<double, double> bestRank;
    for (const auto& [enemyID, hate] : list_->unitMap) {
        const auto enemy = ClipOnMap::getUnit(enemyID).as<CombatUnit>();
        if (!enemy) continue;
        if (const std::pair rank{hate, -owner_.getRange(*enemy)}; !best || rank > bestRank) {
            best = enemy;
            bestRank = rank;
        }
    }
    list_->current = best;
}

double HateList::List::of(const CombatUnit& enemy) const {
    const auto listed = unitMap.find(enemy.id);
    return listed == unitMap.end() ? 0 : listed->second;
}
