#pragma once

#include "rules/damage.h"
#include "world/battle/attack_pack.h"

/// Brings casters and their targets to the formula of rules/damage.h.
namespace DamageRule {

/// Absent for another player's hero, who therefore harms and heals nobody.
Ref<const AttackPack> generateAttackPack(const Ref<Caster>& caster, const AttrSet& attrs, const Row& skillData,
                                         const Ref<SkillPack>& skillPack = {});
inline Ref<const AttackPack> generateDotPack(const Ref<Caster>& caster, const AttrSet& attrs, const Row& buffData) {
    return generateAttackPack(caster, attrs, buffData);
}

/// Draws from the battle's generator, and changes nothing else.
DamageResult getDamageValue(const AttackPack& attackPack, const CombatUnit& target);

}
