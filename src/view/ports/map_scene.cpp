/*
 * Forwards map changes to DungeonScene or ArenaScene and answers which map the player is on. The
 * kind of entry travels as an ENTER_TYPE, while calls about units and the adventure go to the
 * running scene and do nothing without one.
 */
#include "runtime/ports/map_scene.h"

#include "view/arena/arena_scene.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/map.h"

namespace ports {

std::string currentMap() {
    // A map that is shown without the map scene has no entry.
    if (DungeonScene::currentMap.empty() && Map::current) return Map::current->mapName;
    // Empty when neither the scene nor Map::current names a map.
    return DungeonScene::currentMap;
}

bool isInHome() {
    // The presence of the key decides, not its value.
    return DungeonScene::enterInfo.has("isHome");
}

void enterMap(const std::string& name, const Value& enterInfo) {
    DungeonScene::enterMap(DungeonScene::ENTER_TYPE::NEW, name, enterInfo);
}

void enterCoreMap(const std::string& name) {
    DungeonScene::enterMap(DungeonScene::ENTER_TYPE::CORE, name);
}

void enterStoryBranch(const std::string& name) {
    DungeonScene::enterMap(DungeonScene::ENTER_TYPE::DRAMA_BRANCH, name);
}

void enterDungeon() {
    DungeonScene::enterDungeon();
}

void reenterDungeon(const std::optional<InfoDungeon::OnlineData>& onlineData) {
    DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::RETRY, onlineData);
}

void initUnits(bool noEnterAction, const std::string& fixedEnter) {
    if (const auto scene = DungeonScene::running()) scene->initUnits(noEnterAction, fixedEnter);
}

void enterAdventure() {
    if (const auto scene = DungeonScene::running()) scene->enterAdventure();
}

}

namespace ports {

void enterArena(int kind, int seed, int attrLevel, const std::vector<proto::arenaTeam>& teams,
                const std::string& skillRecord) {
    ArenaScene::enterMap(kind, seed, attrLevel, teams, skillRecord);
}

}
