#include "model/union/info_union.h"

#include "base/not_built.h"
#include "model/building/info_building.h"

namespace InfoUnion {

bool hasUnion() {
    NOT_BUILT("InfoUnion::hasUnion");
    return false;
}

void buildingLevelup(int, Callback<void()>) {
    NOT_BUILT("InfoUnion::buildingLevelup");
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

namespace InfoUnion {

bool hasJoinList() {
    NOT_BUILT("InfoUnion::hasJoinList");
    return false;
}

void checkJoinList(Callback<void()>) {
    NOT_BUILT("InfoUnion::checkJoinList");
}

IconManager::FlagChoice getUnionIcon() {
    NOT_BUILT("InfoUnion::getUnionIcon");
    return {};
}

std::string getOnlineMapName() {
    NOT_BUILT("InfoUnion::getOnlineMapName");
    return {};
}

std::optional<UnionInfo> getUnionInfo() {
    NOT_BUILT("InfoUnion::getUnionInfo");
    return {};
}

bool isWarEnrolling() {
    NOT_BUILT("InfoUnion::isWarEnrolling");
    return false;
}

int checkUnionWarSeason() {
    NOT_BUILT("InfoUnion::checkUnionWarSeason");
    return 0;
}

int countRedotPve() {
    NOT_BUILT("InfoUnion::countRedotPve");
    return 0;
}

bool isBaseLimited(int) {
    NOT_BUILT("InfoUnion::isBaseLimited");
    return false;
}

void warTriggerCheck() {
    NOT_BUILT("InfoUnion::warTriggerCheck");
}

void pveTriggerCheck() {
    NOT_BUILT("InfoUnion::pveTriggerCheck");
}

}
