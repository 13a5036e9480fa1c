#include "world/story/guide_manager.h"

#include "base/not_built.h"

void GuideManager::stopGuideBattle() {
    NOT_BUILT("GuideManager::stopGuideBattle");
}

namespace GuideManager {

void startChangeHero(const Row&) {
    NOT_BUILT("GuideManager::startChangeHero");
}

void startBuilding(const Row&, Callback<void()>) {
    NOT_BUILT("GuideManager::startBuilding");
}

void startEasy(const Row&, Callback<void()>) {
    NOT_BUILT("GuideManager::startEasy");
}

void startWild(const Row&) {
    NOT_BUILT("GuideManager::startWild");
}

void startHeroTransfer(const Row&) {
    NOT_BUILT("GuideManager::startHeroTransfer");
}

void startCardOn(const Row&) {
    NOT_BUILT("GuideManager::startCardOn");
}

void stopStepLoops() {
    NOT_BUILT("GuideManager::stopStepLoops");
}

void goPointNpc(const Row&) {
    NOT_BUILT("GuideManager::goPointNpc");
}

void removeGuideMove() {
    NOT_BUILT("GuideManager::removeGuideMove");
}

void fingerDrag(const std::string&, int) {
    NOT_BUILT("GuideManager::fingerDrag");
}

void tryGuideRantile() {
    NOT_BUILT("GuideManager::tryGuideRantile");
}

void free28() {
    NOT_BUILT("GuideManager::free28");
}

}
