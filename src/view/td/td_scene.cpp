/*
 * Runs a tower-defence stage as a scene of its own. `enter` stores the stage and its map in static
 * fields before it asks for the scene, and `init` reads them back once the scene is entered. From
 * there the map is loaded and centred, and then the stage screen and the caster are made.
 */
#include "view/td/td_scene.h"

#include "engine/director.h"
#include "model/attr/combat_attr.h"
#include "model/modao/info_modao.h"
#include "model/td/info_td.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "ui/layer_config.h"
#include "ui/transition.h"
#include "view/hud/links/map_screen_links.h"
#include "view/hud/map_hud.h"
#include "view/td/frame_td.h"
#include "world/battle/modao.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"

namespace {

constexpr double kCurtainSeconds = 1;

}

void TdScene::enter(int stage) {
    const Row row = CsvParser::getCsvData("td_stage", stage);
    stageID = stage;
    currentMap = row.text("map");
    enterMap(currentMap);
}

void TdScene::enterMap(const std::string& mapName) {
    MapScreenLinks::closeMapScreens();
    // The title is set before the scene change; a map without data leaves it as it was.
    if (const Ref<const MapFile> file = Map::getMapData(mapName))
        Transition::setTitle(Localization::getSrcText(file->mapData.name));
    MyApp::enterScene("TdScene");
}

Ref<TdScene> TdScene::running() {
    return engine::Director::runningScene().as<TdScene>();
}

void TdScene::onEnter() {
    MyApp::onSceneEnter(*this, false, kCurtainSeconds);
    init();
}

void TdScene::onExit() {
    // The shared pointers to this scene's world are cleared before the application is told of the
    // exit.
    Player::current = {};
    MapHud::current = {};
    Map::current = {};
    MyApp::onSceneExit();
}

void TdScene::init() {
    const Row row = CsvParser::getCsvData("td_stage", stageID);
    CombatAttr::setAttrLevel(row.integer("level"));
    InfoTD::reset();

    const auto map = add<Map>();
    map->setGamma(Sound::getGamma());
    map->load(currentMap);
    // Published before the centre is looked up and the stage screen is made; the signs of that
    // screen, for one, reach the map through it.
    Map::current = map;
    // The lanes run through tiles that the view has not reached; the map restores the rule when it goes.
    Map::walkOnVislble = false;
    // A map without this event keeps the view it loaded with.
    if (const MapEventRef center = MapEventManager::getEventByTagOne("td-center")) {
        const Ref<Tile> tile = MapEventManager::getEventCenterTile(center);
        const MapPoint point = map->tileToMap(*tile);
        map->scrollTo(point.x, point.y, true);
        map->setFov(point.x, point.y, true);
    }

    const auto stage = make<FRAME_td>();
    tdUI = stage;
    addChild(stage, LayerConfig::mainUI);

    Modao::current = make<Modao>();
    InfoModao::initDungeon(true);
}
