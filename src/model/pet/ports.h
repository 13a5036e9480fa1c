#pragma once

#include "model/pet/pet_ref.h"

/// What the pets ask of the layers above them.
namespace pet::ports {

/// Defined in view/.
void openNewPetPopUp(const PetRef& pet);

}
