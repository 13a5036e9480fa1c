#include "model/union/info_union.h"

#include "base/not_built.h"
#include "model/building/info_building.h"

namespace InfoUnion {

bool hasUnion() {
    NOT_BUILT("InfoUnion::hasUnion");
    return false;
}

bool inMap() {
    NOT_BUILT("InfoUnion::inMap");
    return false;
}

void enterMap(bool) {
    NOT_BUILT("InfoUnion::enterMap");
}

bool checkPveOpen() {
    NOT_BUILT("InfoUnion::checkPveOpen");
    return false;
}

void pveQuery() {
    NOT_BUILT("InfoUnion::pveQuery");
}

InfoBuilding::Rows getBuildingData(int) {
    NOT_BUILT("InfoUnion::getBuildingData");
    return {};
}

std::int64_t getResourceNum(int) {
    NOT_BUILT("InfoUnion::getResourceNum");
    return 0;
}

}

bool InfoUnion::inWarSeason() {
    NOT_BUILT("InfoUnion::inWarSeason");
    return false;
}
