#include "model/pet/info_pet_feed.h"

#include "base/not_built.h"

namespace InfoPetFeed {

void onVisitFeed() {
    NOT_BUILT("InfoPetFeed::onVisitFeed");
}

}
