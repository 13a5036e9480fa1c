#include "base/not_built.h"
#include "model/dungeon/ports.h"
#include "runtime/host_bridge.h"
#include "world/map/map.h"

namespace dungeon::ports {

std::string currentMap() {
    return Map::current ? Map::current->mapName : "";
}

bool isInHome() {
    NOT_BUILT("DungeonScene: its enter info");
    return false;
}

void enterMap(const std::string&, const Value&) {
    NOT_BUILT("DungeonScene::enterMap");
}

void enterDungeon(const proto::dungeonRun&) {
    NOT_BUILT("DungeonScene::enterDungeon");
}

void reenterDungeon(const proto::dungeonRun&, const std::optional<InfoDungeon::OnlineData>&) {
    NOT_BUILT("DungeonScene::enterDungeon");
}

void endApplication() {
    ExternalGeneral::exit();
}

}
