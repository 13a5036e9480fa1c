/*
 * Opens the new-pet pop-up when the pet model asks for it.
 */
#include "model/pet/ports.h"
#include "view/pet/pop_pet_born.h"

void pet::ports::openNewPetPopUp(const PetRef& pet) {
    POP_pet_born::open(pet);
}
