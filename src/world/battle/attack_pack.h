#pragma once

#include "model/attr/combat_attr.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"

/// One cast of a skill, or the ticks of a buff, as the caster's numbers stood at that moment. It travels to every unit
/// that is struck, and may outlive the caster's part in the battle.
struct AttackPack {
    std::string type; ///< the caster's `UnitType`
    std::optional<int> level;
    AttrSet attrs;
    Row skillData;            ///< a row of "skill" or, for damage over time, of "buff"
    Ref<SkillPack> skillPack; ///< absent for damage over time
    Ref<Caster> caster;
    std::optional<CombatAttr::SkillProps> dustSkill;
    std::optional<int> monsterClass;
    std::optional<CombatAttr::SuitSkill> suitSkill;
};
