#include "model/dust/info_dust.h"

#include "base/not_built.h"

namespace InfoDust {

bool inSeason() {
    NOT_BUILT("InfoDust::inSeason");
    return false;
}

void enterPrepare(int, Callback<void(const proto::dungeonRun&)>) {
    NOT_BUILT("InfoDust::enterPrepare");
}

int getLevel() {
    NOT_BUILT("InfoDust::getLevel");
    return 1;
}

HeroRef cloneSample(const proto::heroInfo&) {
    NOT_BUILT("InfoDust::cloneSample");
    return nullptr;
}

Value getDustData() {
    NOT_BUILT("InfoDust::getDustData");
    return {};
}

int getSpeedupLife() {
    NOT_BUILT("InfoDust::getSpeedupLife");
    return 0;
}

bool showNav() {
    NOT_BUILT("InfoDust::showNav");
    return false;
}

bool isAboutToBegin() {
    NOT_BUILT("InfoDust::isAboutToBegin");
    return false;
}

bool isAreaReady() {
    NOT_BUILT("InfoDust::isAreaReady");
    return false;
}

int getCurrLevel() {
    NOT_BUILT("InfoDust::getCurrLevel");
    return 0;
}

Season getState() {
    NOT_BUILT("InfoDust::getState");
    return {};
}

void checkSeason() {
    NOT_BUILT("InfoDust::checkSeason");
}

void enterNext(int, int, int, std::optional<int>, bool, Callback<void()>) {
    NOT_BUILT("InfoDust::enterNext");
}

}

bool InfoDust::isSub(HeroId) {
    NOT_BUILT("InfoDust::isSub");
    return false;
}
