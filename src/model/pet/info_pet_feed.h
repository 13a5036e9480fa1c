#pragma once

#include "base/callback.h"

#include "base/value.h"

/// The feeding of pets at home.
namespace InfoPetFeed {

/// At the player's own home, fetches and shows what visitors have fed.
void onVisitFeed();

struct FedPet {
    int base_id = 0;
    Value feedData;
};

std::vector<FedPet> getFeedPets();
void checkReward(Callback<void(int visit_feed)> onSuccess);

}
