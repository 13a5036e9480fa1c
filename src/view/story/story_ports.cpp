/*
 * Carries the story's calls over to the dungeon scene, its HUD and the hint manager, and keeps no
 * state of its own. Calls that need a running scene or a HUD instance do nothing while there is
 * none, so a story step may make them at that time too.
 */
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "world/story/ports.h"

namespace story::ports {

void enterMap(Entry entry, const std::string& mapName) {
    using ENTER_TYPE = DungeonScene::ENTER_TYPE;
    // Only kBranch enters as a drama branch; another entry value counts as a new visit.
    DungeonScene::enterMap(entry == Entry::kBranch ? ENTER_TYPE::DRAMA_BRANCH : ENTER_TYPE::NEW, mapName);
}

std::string currentMap() {
    return DungeonScene::currentMap;
}

void initUnits(bool noEnterAction, const std::string& fixedEnter) {
    if (const auto scene = DungeonScene::running()) scene->initUnits(noEnterAction, fixedEnter);
}

void enterAdventure() {
    if (const auto scene = DungeonScene::running()) scene->enterAdventure();
}

Ref<engine::Node> adventureUI() {
    return FRAME_dungeon::instance.lock();
}

void stopControl() {
    if (FRAME_dungeon::instance) FRAME_dungeon::instance->stopControl();
}

void setExitButtonVisible(bool visible) {
    if (FRAME_dungeon::instance) FRAME_dungeon::instance->setExitButtonVisible(visible);
}

void playBgm() {
    // playBgm() is called on the class, yet only while a HUD instance exists.
    if (FRAME_dungeon::instance) FRAME_dungeon::playBgm();
}

void openHint(const std::string& id, Callback<void()> onComplete, const std::vector<int>& pointerReplace) {
    HintManager::open(id, std::move(onComplete), {.pointerReplace = pointerReplace});
}

void reportHint(const std::string& id) {
    HintManager::onHintTaNesting(id);
}

void skipOpenHint() {
    // The id has to be read and reported before closeHint(), while the hint is still the open one.
    // With no hint open only the close runs.
    if (const auto id = HintManager::getHintID()) reportHint(*id);
    closeHint();
}

void closeHint() {
    HintManager::close();
}

}
