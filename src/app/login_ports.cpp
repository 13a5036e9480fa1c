/*
 * Serves the login view from the dungeon scene and the camp links; a non-empty map name means that
 * a map was entered.
 */
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/links/camp_entry_links.h"
#include "view/login/ports.h"

namespace login::ports {

bool hasEnteredMap() {
    return !DungeonScene::currentMap.empty();
}

void enterRecoveredRun(const proto::dungeonRun&) {
    DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::RECOVER);
}

void showVersionResult(const proto::dungeonResult& reply) {
    CampEntryLinks::openVersionResult(reply);
}

}
