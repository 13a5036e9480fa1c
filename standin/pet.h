#pragma once

#include "model/pet/pet_ref.h"
#include "proto/records/home.h"
#include "proto/records/pet.h"

#include <vector>

namespace standin {

class Account;

/// Refuses the request when the account has no such pet.
proto::petInfo& petOf(Account& account, PetId id);
/// A new pet of level 1, with growth of its own. Refuses when the pet building has no room.
PetId addPet(Account& account, int baseID, int quality, bool announce = true);
/// Up to the cap of the pet's stage and of the pet building. Returns whether the pet could take any.
bool addPetExp(Account& account, PetId id, std::int64_t exp);
/// The host's fed pets, as a visitor sees them.
std::vector<proto::homeFeed> homeFeedsOf(Account& host);

}
