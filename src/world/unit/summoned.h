#pragma once

#include "world/unit/combat_unit.h"

/// What a skill calls into a battle: a creature, a totem or a trap.
class Summoned : public CombatUnit {
public:
    Summoned() : CombatUnit(UnitType::kSummoned) {}

    /// Absent when the support caster summons it.
    void setSummoner(const Ref<CombatUnit>& unit);
    void setInfo(const CombatAttr::Summon& summon);
    void startLife();
};
