#pragma once

#include "net/reply.h"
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

/// Until its egg is ready; never below 0.
double getSecondsLeft(int pos);
/// The spots that the player has.
int getHatchNum();
void create(int pos, OnSuccess onSuccess);

/// The request's `is_acc`.
enum class Haste { None = 0, Paid = 1, WithItem = 2 };
void born(int pos, Haste haste, Callback<void(bool isBorn)> onSuccess);

}
