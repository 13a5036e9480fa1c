/*
 * Carries out the dungeon model's requests by forwarding them to the dungeon scene, the shown map
 * and the host, so that the model needs none of them itself.
 */
#include "model/dungeon/ports.h"
#include "runtime/host_bridge.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/map.h"

namespace dungeon::ports {

std::string currentMap() {
    // A map that is shown without the map scene has no entry.
    if (DungeonScene::currentMap.empty() && Map::current) return Map::current->mapName;
    return DungeonScene::currentMap;
}

// Only the presence of the key counts, so an entry holding false also means home.
bool isInHome() {
    return DungeonScene::enterInfo.has("isHome");
}

void enterMap(const std::string& name, const Value& enterInfo) {
    DungeonScene::enterMap(DungeonScene::ENTER_TYPE::NEW, name, enterInfo);
}

void enterDungeon(const proto::dungeonRun&) {
    DungeonScene::enterDungeon();
}

// The run itself is not passed on; the scene gets just the retry type and the online data.
void reenterDungeon(const proto::dungeonRun&, const std::optional<InfoDungeon::OnlineData>& onlineData) {
    DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::RETRY, onlineData);
}

void endApplication() {
    ExternalGeneral::exit();
}

}
