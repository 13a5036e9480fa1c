#pragma once

#include "model/pet/pet_ref.h"
#include "world/unit/combat_unit.h"

/// A pet on the map.
class Pet : public CombatUnit {
public:
    explicit Pet(bool inArena = false);

    void setInfo(const PetRef& petInfo);

    const bool isArena;
    bool isPet = false; ///< it was made for a battle
};
