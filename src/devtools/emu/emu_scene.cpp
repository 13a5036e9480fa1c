/*
 * Sets the stage for the battle emulator and puts the game back afterwards. onEnter saves the
 * global switches in before_, turns on what the emulator needs, builds the map and then puts the
 * screen on it. onExit undoes this, first ending a battle that is still on. enterForOwnTeam is the
 * way in for the player's own team and carries that choice to onEnter through the scene data.
 */
#include "devtools/emu/emu_scene.h"

#include "devtools/emu/frame_emu.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/app.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "view/hud/map_hud.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

namespace EmuScene {
namespace {

constexpr double kOpeningSeconds = 1;
constexpr const char* kMapName = "emu_abyss";
constexpr const char* kOffsetTag = "emu";
constexpr double kOffsetX = -150;

}

bool enterForOwnTeam() {
    if (InfoDungeon::inDungeon()) {
        Alert::open(getSrcText("战斗中不能进入模拟器"));
        return false;
    }
    MyApp::enterScene(kName, Data{.myteam = true});
    return true;
}

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::onEnter() {
    MyApp::onSceneEnter(*this, false, kOpeningSeconds);
    // Taken before anything is switched, since the screen created below sets global.noEffect from
    // its own saved setting.
    before_ = {.inEmu = global.inEmu,
               .monsterNoDropItem = global.monsterNoDropItem,
               .noEffect = global.noEffect,
               .soundOn = Sound::isSoundOn(),
               .musicOn = Sound::isMusicOn()};
    global.inEmu = true;
    global.monsterNoDropItem = true;
    MapEffect::setDisabled(true);
    // The device's setting stays as the player left it: sound comes back after the emulator.
    Sound::setSoundOn(false, false);
    Sound::setMusicOn(false);

    const auto map = add<Map>();
    Map::current = map;
    map->load(kMapName);
    map->setPositionOffset(kOffsetTag, kOffsetX, 0);
    if (const MapEventRef center = MapEventManager::getEventByTagOne("battle-center")) {
        if (const Ref<Tile> tile = MapEventManager::getEventCenterTile(center)) {
            const MapPoint point = map->tileToMap(*tile);
            map->scrollTo(point.x, point.y, true);
            map->setFov(point.x, point.y, true);
        }
    }
    // The pointer form of any_cast gives null when the scene was entered without a Data, and the
    // screen is then made without the own-team flag.
    const std::any& data = MyApp::sceneData();
    const Data* given = std::any_cast<Data>(&data);
    const auto screen = add<FRAME_emu>(map, given && given->myteam);
    FRAME_emu::current = screen;
}

void Scene::onExit() {
    FRAME_emu::current = {};
    // An unfinished battle is ended while the map is still current; Map::current is cleared
    // further down.
    if (WarMachine::on()) WarMachine::over();
    WarMachine::unlockMap();
    MapFrameManager::clearSuperTimeRatio();
    MapFrameManager::setMode(FrameLooper::MODE::NORMAL);
    // Its battles' level outlasts their map, and the runs after it are born at their own.
    MapEventManager::clearCustomLevel();
    global.inEmu = before_.inEmu;
    global.monsterNoDropItem = before_.monsterNoDropItem;
    global.noEffect = before_.noEffect;
    MapEffect::setDisabled(false);
    Sound::setSoundOn(before_.soundOn, false);
    Sound::setMusicOn(before_.musicOn);
    MapHud::current = {};
    Map::current = {};
    MyApp::onSceneExit();
}

}
