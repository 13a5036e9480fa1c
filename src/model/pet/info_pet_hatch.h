#pragma once

#include <optional>

/// The spots where eggs hatch. Changes are told as "pet_hatch", with the positions.
namespace InfoPetHatch {

struct Spot {
    int base_id = 0; ///< of the pet in the egg; 0 while it is empty
};

/// Absent until the spot has been bought.
std::optional<Spot> getByPos(int pos);
/// From 0 to 1.
double getHatchTime(int pos);

int countRedot();

}
