#include "model/building/info_building.h"

#include "base/not_built.h"

namespace InfoBuilding {

Level getBuildingLevel(int) {
    NOT_BUILT("InfoBuilding::getBuildingLevel");
    return {1};
}

Rows getBuildingData(int) {
    NOT_BUILT("InfoBuilding::getBuildingData");
    return {Row::of({})};
}

Row getPlusData(int, int) {
    NOT_BUILT("InfoBuilding::getPlusData");
    return {};
}

}
