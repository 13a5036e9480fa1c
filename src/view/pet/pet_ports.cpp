#include "base/not_built.h"
#include "model/pet/ports.h"

void pet::ports::openNewPetPopUp(const PetRef&) {
    NOT_BUILT("POP_pet_born::open");
}
