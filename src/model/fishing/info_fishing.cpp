#include "model/fishing/info_fishing.h"

#include "base/not_built.h"

namespace InfoFishing {

bool isAvailable(const MapEventRef&) {
    NOT_BUILT("InfoFishing::isAvailable");
    return false;
}

void setFishingEffect(int, const Ref<engine::Node>&) {
    NOT_BUILT("InfoFishing::setFishingEffect");
}

void onFishingReady(bool, const MapEventRef&) {
    NOT_BUILT("InfoFishing::onFishingReady");
}

}
