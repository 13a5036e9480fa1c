#include "world/unit/pet.h"

#include "base/not_built.h"

Pet::Pet(bool inArena) : CombatUnit(UnitType::kPet), isArena(inArena) {
    noEntity = true;
}

void Pet::setInfo(const PetRef&) {
    NOT_BUILT("Pet::setInfo");
}
