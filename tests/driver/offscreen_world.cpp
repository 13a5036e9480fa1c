/*
 * Points the engine at the pack and a writable folder, fills the attribute tables, and puts battle
 * maps into a scene that runs without a window.
 */
#include "driver/offscreen_world.h"

#include "driver/grid_map.h"
#include "driver/paths.h"
#include "driver/sparrer.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "model/attr/combat_attr.h"
#include "runtime/looper.h"
#include "world/map/map_frame_manager.h"

#include <filesystem>

// Both switches are members, so they last as long as the world does.
OffScreenWorld::OffScreenWorld(const std::string& folderName)
    : offScreenToo_(Map::walkOnVislble, false), undrawn_(Map::isDrawn, false) {
    engine::files::setSearchPaths({paths::pack(), paths::pack() + "/res"});
    engine::files::setWritableFolder((std::filesystem::temp_directory_path() / folderName).string());
    CombatAttr::init();
    scene_ = make<engine::Scene>();
    engine::Director::replaceScene(scene_);
    engine::Director::step(0);
    Looper::setOwner(scene_.get());
}

Ref<Map> OffScreenWorld::openBattle(int side, int seed) {
    // A side of 3 gives three rows of "...", so the ground is open throughout.
    const Ref<Map> map = showMap(*scene_, gridMapFile(std::vector(side, std::string(side, '.'))));
    readyOpenBattle(seed);
    return map;
}

void OffScreenWorld::endBattle(const Ref<Map>& map) {
    WarMachine::clear();
    WarMachine::clearOnScene();
    map->removeFromParent();
    MapFrameManager::clear();
}
