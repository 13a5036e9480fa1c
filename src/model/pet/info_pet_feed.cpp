#include "model/pet/info_pet_feed.h"

#include "base/not_built.h"

namespace InfoPetFeed {

void onVisitFeed() {
    NOT_BUILT("InfoPetFeed::onVisitFeed");
}

std::vector<FedPet> getFeedPets() {
    NOT_BUILT("InfoPetFeed::getFeedPets");
    return {};
}

void checkReward(Callback<void(int visit_feed)>) {
    NOT_BUILT("InfoPetFeed::checkReward");
}

}
