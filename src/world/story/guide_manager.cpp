/*
 * Gives guide calls a body whose work is one NOT_BUILT with their own name. The five that take a
 * named `onComplete` also call it before they return, so a script that waits for the lesson or the
 * walk goes on at once.
 */
#include "world/story/guide_manager.h"

#include "base/not_built.h"

// There is no lesson left to end here, because the startGuide functions below have already called
// `onComplete` when they return.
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

// Arrival is reported at once, wherever the player stands; tile and options have no influence. The
// callback runs inside this call, so a caller must have its own state in order before it calls.
void guideMove(int, int, Callback<void()> onComplete, const MoveOptions&) {
    NOT_BUILT("GuideManager::guideMove");
    onComplete();
}

void uiGuide(const std::string&) {
    NOT_BUILT("GuideManager::uiGuide");
}

void fingerMove() {
    NOT_BUILT("GuideManager::fingerMove");
}

void fingerMoveStop() {
    NOT_BUILT("GuideManager::fingerMoveStop");
}

void fingerDragUI(const std::string&, const std::string&, std::optional<int>) {
    NOT_BUILT("GuideManager::fingerDragUI");
}

void fingerDragStop() {
    NOT_BUILT("GuideManager::fingerDragStop");
}

// The lesson counts as over at once: `onComplete` runs once, on the caller's stack, whatever the
// hero and the hints.
void startGuideBattle(const Ref<Hero>&, Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideBattle");
    onComplete();
}

void startGuideCancel(const Ref<Hero>&, Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideCancel");
    onComplete();
}

void startGuideModao(int, Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideModao");
    onComplete();
}

void startGuideItem(Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideItem");
    onComplete();
}

void setModaoHidden(bool) {
    NOT_BUILT("GuideManager::setModaoHidden");
}

void free28() {
    NOT_BUILT("GuideManager::free28");
}

}
