/*
 * Runs the deployment phase of a tower-defence stage and hands over to the battle. initUI() places
 * the map's blockers and fixed monsters, adds the ready bar and opens the preparation dialog. That
 * dialog's callback leads to startBattlePhase(), which swaps the ready bar for the battle UI and
 * passes it the stage, this screen and deployMap. The stage id is read from TdScene when the
 * screen is constructed, so it must be set before then.
 */
#include "view/td/frame_td.h"

#include "model/dungeon/dungeon_lifecycle.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "ui/pop_notice.h"
#include "view/hud/map_drag.h"
#include "view/td/frame_td_battle.h"
#include "view/td/frame_td_prepare.h"
#include "view/td/td_scene.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile_set.h"
#include "world/unit/monster.h"
#include "world/unit/team_manager.h"

namespace {

constexpr int kAboveDepth = 100;
constexpr const char* kGiveUp = "确定放弃当前关卡返回营地吗？";

}

FRAME_td::FRAME_td() : UI_base("frame_td", BIG_TYPE::FULL), stageID_(TdScene::stageID) {}

FRAME_td::~FRAME_td() = default;

void FRAME_td::initUI() {
    // Starts from an empty deployment, since startBattlePhase() passes this map on to the battle.
    deployMap.clear();
    placeFixedUnits();
    initReady();
    initMapConrol();
    initDeployMark();
    setDeployMarkVisible(true);
    openPrepare();
    signStack.clear();
}

void FRAME_td::subscribe() {
    notify::safeRegister(this, MapDrag::kMapTap, [this](engine::Vec2 point) { onMapTap(point); });
}

void FRAME_td::onExit() {
    UI_base::onExit();
    // The listener is held by TeamManager and not by this screen, so it is cleared here when the
    // screen goes.
    TeamManager::clearUnitChangeListener();
}

// ---- The blockers and the fixed monsters

void FRAME_td::placeFixedUnits() {
    const int level = CsvParser::getCsvData("td_stage", stageID_).integer("level");
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("td-block")) {
        // Blockers stand at the stage's level. Fixed monsters add their row's ex_level: stage
        // level 10 with ex_level 2 gives 12.
        blockMonsters.push_back(placeFixedUnit(event, "td_block", level, true));
    }
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("td-monster")) {
        const Row row = CsvParser::getCsvData("td_monster", event->parsedInfo()["id"].integer());
        fixedMonsters.push_back(placeFixedUnit(event, "td_monster", level + row.integer("ex_level"), false));
    }
}

Ref<Monster> FRAME_td::placeFixedUnit(const MapEventRef& event, const std::string& sheet, int level, bool isBlock) {
    // The event's id picks a row of the given sheet, and that row's monster_id names the monster
    // itself.
    const Row row = CsvParser::getCsvData(sheet, event->parsedInfo()["id"].integer());
    const auto monster = make<Monster>();
    // The battle gives it a seed of its own when it joins; until then it only stands.
    monster->random = make<Random>(Unseeded::nextInt(1, 65535));
    monster->setInfo({.base_id = row.integer("monster_id"), .level = level});
    // Blockers join the player's camp; fixed monsters keep the camp they have by default.
    if (isBlock) monster->battleData.camp = WarMachine::kOwnCamp;
    monster->setTDFixed(row);
    monster->isTDBlock = isBlock;

    const Ref<Map> map = Map::current.lock();
    const MapPoint at = MapEventManager::getEventCenter(event);
    monster->display(map, at.x, at.y);
    TileSet tiles;
    // Collects the tiles of the event's rectangle, far edges excluded: x 4 with w 2 covers columns
    // 4 and 5. They become the monster's path limit, while it is displayed at the event's centre.
    for (int x = event->x; x < event->x + event->w; ++x) {
        for (int y = event->y; y < event->y + event->h; ++y) tiles.insert(map->getTile(x, y));
    }
    monster->setPathLimited(tiles);
    monster->bornEffect();
    return monster;
}

// ---- The ready bar and the hand-over

void FRAME_td::initReady() {
    readyUI = make<UILayout>("frame_td_ready", BIG_TYPE::FULL);
    addChild(readyUI, kAboveDepth);
    expose("readyUI", readyUI);
    readyUI->button("bt_prepare", [this] { openPrepare(); })->setTapGroup("button_click");
    readyUI->button("bt_exit", [this] { askGiveUp(); })->setTapGroup("button_click");
}

void FRAME_td::askGiveUp() {
    POP_notice::open(getSrcText(kGiveUp), {.confirmFunc = [] { InfoDungeon::enterCamp(); }});
}

void FRAME_td::openPrepare() {
    // Reached from initUI() and again from the ready bar, so a player who leaves the preparation
    // can come back to it.
    FRAME_td_prepare::open(stageID_, safeFunc([this] { startBattlePhase(); }));
}

void FRAME_td::startBattlePhase() {
    // The member is emptied as the bar is removed, so no reference to it stays here and a later
    // call finds nothing to remove.
    if (readyUI) std::exchange(readyUI, {})->removeFromParent();
    // The battle UI takes deployMap as it stands now, so the deployment has to be complete before
    // this point.
    battleUI = make<FRAME_td_battle>(stageID_, refOf(this), deployMap);
    addChild(battleUI, kAboveDepth);
    expose("battleUI", battleUI);
}
