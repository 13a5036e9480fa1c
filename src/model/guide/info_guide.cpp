#include "model/guide/info_guide.h"

#include "base/not_built.h"

namespace InfoGuide {

bool tryTrigger(int) {
    NOT_BUILT("InfoGuide::tryTrigger");
    return false;
}

}

Callback<void()> InfoGuide::guideFree(int, const Ref<engine::Node>&, const FreeGuide&) {
    NOT_BUILT("InfoGuide::guideFree");
    return {};
}

int InfoGuide::getFreeRecord(int) {
    NOT_BUILT("InfoGuide::getFreeRecord");
    return 1;
}

bool InfoGuide::triggerFree(int, bool, Callback<void()>) {
    NOT_BUILT("InfoGuide::triggerFree");
    return false;
}

int InfoGuide::getGuidePetState() {
    NOT_BUILT("InfoGuide::getGuidePetState");
    return 0;
}

void InfoGuide::guideFree(int, engine::Vec2, const Ref<engine::Node>&, const FreeGuide&) {
    NOT_BUILT("InfoGuide::guideFree");
}

bool InfoGuide::isAbyssNextLocked() {
    NOT_BUILT("InfoGuide::isAbyssNextLocked");
    return false;
}

bool InfoGuide::isAbyssExitGuide() {
    NOT_BUILT("InfoGuide::isAbyssExitGuide");
    return false;
}

bool InfoGuide::isFin() {
    NOT_BUILT("InfoGuide::isFin");
    return true;
}

namespace InfoGuide {

Row getCurrent() {
    NOT_BUILT("InfoGuide::getCurrent");
    return {};
}

bool isAfter(int) {
    NOT_BUILT("InfoGuide::isAfter");
    return true;
}

bool isAbyssExitLocked() {
    NOT_BUILT("InfoGuide::isAbyssExitLocked");
    return false;
}

std::optional<double> getGuidePetTime() {
    NOT_BUILT("InfoGuide::getGuidePetTime");
    return std::nullopt;
}

void getGuidePet(Callback<void()>) {
    NOT_BUILT("InfoGuide::getGuidePet");
}

std::optional<int> getStepUnderWay() {
    NOT_BUILT("InfoGuide::getStepUnderWay");
    return std::nullopt;
}

void finish(int, Callback<void()>, Callback<void()> onFailure) {
    NOT_BUILT("InfoGuide::finish");
    onFailure();
}

void skipStep(int) {
    NOT_BUILT("InfoGuide::skipStep");
}

bool buildingLvupLock(int) {
    NOT_BUILT("InfoGuide::buildingLvupLock");
    return false;
}

void finishFree(int) {
    NOT_BUILT("InfoGuide::finishFree");
}

}

bool InfoGuide::guideHeroUseItemLock(const proto::heroInfo&) {
    NOT_BUILT("InfoGuide::guideHeroUseItemLock");
    return false;
}
