#pragma once

#include "world/unit/combat_unit.h"

/// A pet in a battle.
class Pet : public CombatUnit {
public:
    Pet() : CombatUnit("pet") {}
};
