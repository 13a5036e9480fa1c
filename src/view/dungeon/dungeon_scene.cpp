/*
 * Takes a walkable map from entry to exit. `enterMap` and `enterDungeon` record the entry in
 * static fields and switch the scene; `onEnter` then runs `init`, which reads those fields to load
 * the map, create the party, add the HUDs and set up online play and weather. The map's battle
 * notifications swap the HUD that is shown. The steps of `init` depend on their order, because
 * later ones use the `Map::current` and `Player::current` that earlier ones provide. `onExit`
 * remembers the place in the camp and clears the shared pointers into the scene.
 */
#include "view/dungeon/dungeon_scene.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"

#include "engine/director.h"
#include "model/attr/combat_attr.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/stage_utils.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/online/online_camp.h"
#include "model/task/info_task_quest.h"
#include "runtime/app.h"
#include "runtime/global.h"
#include "runtime/sound.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/links/banner_links.h"
#include "view/hud/links/map_screen_links.h"
#include "view/hud/quick_slots.h"
#include "view/login/pop_conn.h"
#include "world/battle/modao.h"
#include "world/map/dungeon_event.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/story/drama_manager.h"
#include "world/unit/online_players.h"
#include "world/unit/team_manager.h"

using ENTER_TYPE = DungeonScene::ENTER_TYPE;
using TeamManager::TrainInfo;

namespace {

constexpr double kCurtainSeconds = 1;
constexpr double kCampArrivalZoom = 1.2;
constexpr double kCampArrivalFrames = 60;

/// Where the party left the camp. It is not stored: after a restart the party stands at the entrance.
std::optional<TrainInfo> camp_train_info;

// The saved index wins over `currentMap` only inside a run. A story branch and the wave challenge
// keep the map that the entry named, and so does a state with no saved index. When the saved index
// is used, the model is moved to it as well, so that both agree on the map.
std::string mapToLoad() {
    const ENTER_TYPE type = DungeonScene::enterType;
    // Set before the model is asked anything below, so that `inDungeon` and the later steps of
    // `init` see the wave challenge's type.
    if (type == ENTER_TYPE::CORE) InfoDungeon::setType(InfoDungeon::TYPE::CORE);
    const std::optional<int> savedIndex = DungeonState::getCurrentState().map_index;
    if (type == ENTER_TYPE::DRAMA_BRANCH || type == ENTER_TYPE::CORE || !savedIndex || !InfoDungeon::inDungeon()) {
        return DungeonScene::currentMap;
    }
    InfoDungeon::setMapIndex(*savedIndex);
    return InfoDungeon::getMapName(*savedIndex);
}

// Empty means that the party starts at an entrance. The camp returns its remembered place whatever
// the entry type. Elsewhere a place is given only for RECOVER or RETRY with a saved stance, and
// for a home it is not given at all.
std::optional<TrainInfo> savedPosition() {
    if (InfoDungeon::isCamp()) return camp_train_info;
    const bool isResumed =
        DungeonScene::enterType == ENTER_TYPE::RECOVER || DungeonScene::enterType == ENTER_TYPE::RETRY;
    const auto& stance = DungeonState::getCurrentState().train_info;
    if (InfoDungeon::isHome() || !isResumed || !stance) return std::nullopt;
    return TrainInfo{.x = stance->x, .y = stance->y, .angle = stance->angle, .d = stance->d};
}

TeamManager::EnterInfo entrance() {
    const Value& info = DungeonScene::enterInfo;
    // A missing key stays `nullopt` and does not become 0, so 0 remains usable as a real
    // coordinate.
    const auto coordinate = [&](const char* key) {
        return info.has(key) ? std::optional<int>(info[key].integer()) : std::nullopt;
    };
    return {.tag = info["tag"].text(), .x = coordinate("x"), .y = coordinate("y")};
}

std::string summonsIndex() {
    const auto& summons = DungeonScene::onlineData;
    return summons && summons->details.has("index") ? std::to_string(summons->details["index"].integer()) : "";
}

bool isWatching() {
    return OnlineCamp::isOnlineStage() && InfoDungeon::idDeadout();
}

void lookAt(MapPoint point) {
    Map::current->setFov(point.x, point.y, true);
    Map::current->scrollTo(point.x, point.y, true);
}

/// An absent HUD leaves none current.
void showHud(const Ref<MapHud>& hud) {
    // A HUD that is already current is not skipped: it goes out and is made ready again.
    if (const auto shown = MapHud::current.lock()) {
        shown->out();
        shown->setVisible(false);
    }
    MapHud::current = hud;
    if (!hud) return;
    hud->ready();
    hud->setVisible(true);
    // Hidden by opacity alone, so the HUD still counts as visible and current. It is applied at
    // each swap, because a HUD may have been made anew.
    if (global.hideui) hud->setOpacity(0);
}

}

// The static fields must be filled before the scene is switched, since `init` takes the map, the
// entrance and the summons from them.
void DungeonScene::enterMap(ENTER_TYPE type, const std::string& mapName, const Value& info, const OnlineData& summons) {
    MapScreenLinks::closeMapScreens();
    if (InfoDungeon::inDungeon()) {
        const std::vector<std::string> maps = InfoDungeon::getMaps();
        const auto found = std::ranges::find(maps, mapName);
        // Map indices count from 1: in {a, b, c} the map b is at offset 1 and gets index 2. A name
        // that is not in the list falls back to 1.
        InfoDungeon::setMapIndex(found == maps.end() ? 1 : static_cast<int>(found - maps.begin()) + 1);
    }
    enterType = type;
    currentMap = mapName;
    enterInfo = info;
    onlineData = summons;
    MyApp::enterScene("DungeonScene");
}

void DungeonScene::enterDungeon(ENTER_TYPE type, const OnlineData& summons) {
    // Entering a map records it as the run's, so a resumed run must name the one that it was on.
    const int savedIndex = DungeonState::getCurrentState().map_index.value_or(1);
    // A new run ignores the saved index. Any other entry uses it, and falls back to the first map
    // when the index gives no name.
    const std::string savedMap = type == ENTER_TYPE::NEW ? "" : InfoDungeon::getMapName(savedIndex);
    enterMap(type, savedMap.empty() ? InfoDungeon::getMapName(1) : savedMap, {}, summons);
}

void DungeonScene::forgetCampPlace() {
    camp_train_info.reset();
}

Ref<DungeonScene> DungeonScene::running() {
    return engine::Director::runningScene().as<DungeonScene>();
}

void DungeonScene::onEnter() {
    MyApp::onSceneEnter(*this, false, kCurtainSeconds);
    init();
}

void DungeonScene::onExit() {
    // `initIsCamp_` was noted when the units were made; by now the model may already describe the
    // place being entered. The position has to be read before `Player::current` is cleared below.
    if (const auto player = Player::current.lock(); player && initIsCamp_) {
        camp_train_info = {.x = player->x, .y = player->y, .angle = player->angle, .train = player->getTrainPoints()};
    }
    stopChat();
    OnlineCamp::tryExit();
    // These outlive the scene, so they must not keep pointing into it. A bard left set would also
    // make `addBard` return early in the next scene.
    Player::current = {};
    MapHud::current = {};
    FRAME_dungeon::instance = {};
    FRAME_dungeon_battle::instance = {};
    FRAME_main_bard::main_bard = {};
    Map::current = {};
    MyApp::onSceneExit();
}

void DungeonScene::init() {
    if (InfoDungeon::inDungeon()) CombatAttr::setAttrLevel(InfoDungeon::getLevel());
    InfoTaskQuest::snapshot();
    initMap();
    // Registered before the units exist, so that a battle that begins while they are being created
    // is noticed.
    notify::safeRegister(this, Map::kBattleStateChange, [this](bool inBattle) { onBattleStateChange(inBattle); });
    Modao::current = make<Modao>();
    initUnits();
    initHuds();

    if (InfoDungeon::isCamp()) {
        // Needs `Player::current`, so it comes after `initUnits`; without a player `startChat`
        // does nothing.
        startChat();
        // The view starts enlarged at 1.2 and eases back to 1 over 60 frames.
        Map::current->setViewZoom(kCampArrivalZoom);
        Map::current->tweenViewZoom(1, kCampArrivalFrames, {}, false, "outQuad");
    }
    initOnline();
    initWeather();
    recoverLight();
    // `initHuds` and `initOnline` above are the readers of the observer's place, so it can be
    // dropped only now. Later calls of `openOpMode` then leave the view where it is.
    observerPosition_.reset();
    DramaManager::recover();
    openMapName();
    if (enterType == ENTER_TYPE::CORE) {
        // `initHuds` showed no HUD for this entry type, so the battle HUD appears here, once the
        // challenge has begun.
        InfoCore::battleStart();
        enterBattle();
    }
}

void DungeonScene::openMapName() {
    const Transition::Title& title = Transition::getTitle();
    if (global.hideui || Map::current->name.empty() || title.title.empty()) return;
    // A story that plays on here, as on the way back from a vision, keeps the screen until it is over; a vision's
    // own story ends by leaving its map, which needs no name.
    if (DramaManager::playingName().empty()) return BannerLinks::openMapName(title.title, title.subtitle);
    // The title is kept by value: the next map's entry sets another.
    notify::safeRegisterOnce(this, DramaManager::kOver, [title = title] {
        if (!DramaManager::isBranch()) BannerLinks::openMapName(title.title, title.subtitle);
    });
}

void DungeonScene::initMap() {
    const auto map = add<Map>();
    map->setGamma(Sound::getGamma());
    Map::current = map;
    map->load(mapToLoad());
    MapEventManager::setTileTriggerListener(DungeonEvent::onMapTrigger);
    if (const MapEventRef enter = MapEventManager::getEventByTagOne("enter")) {
        MapUtils::markSafe(*enter);
        // A player who has no hero yet has no unit for the view to follow.
        if (InfoDungeon::isCamp()) lookAt(MapEventManager::getEventCenter(enter));
    }
}

// A watching player gets no units, only the saved place for the view. In a gap the party comes in
// at the entrance even if a place was saved, and a fixed team also ignores the saved place.
// Otherwise a saved place wins, and without one `fixedEnter` and the summons index are passed on
// to choose the entrance.
void DungeonScene::initUnits(bool noEnterAction, const std::string& fixedEnter) {
    const std::optional<int> fixedTeam = InfoDungeon::isFixedTeam() ? InfoDungeon::getFixedTeam() : std::nullopt;
    // The fixed team has to be set up before the units are created from it.
    if (fixedTeam) StageUtils::initFixed(*fixedTeam);

    const std::optional<TrainInfo> saved = savedPosition();
    if (isWatching()) {
        if (saved) observerPosition_ = MapPoint{saved->x, saved->y};
    } else {
        if (InfoDungeon::inGap()) {
            TeamManager::createUnitsOnMap(entrance(), noEnterAction);
        } else if (saved && !fixedTeam) {
            TeamManager::createUnitsOnRecover(*saved);
        } else {
            TeamManager::createUnitsOnMap(entrance(), noEnterAction, fixedEnter, summonsIndex());
        }
        TeamManager::refreshTeamSneak();
    }

    // Kept for `onExit`, which uses it to decide whether to remember the party's place.
    initIsCamp_ = InfoDungeon::isCamp();
    InfoDungeon::addRelicAll();
    // There may be no player here, as when watching a fight or before the first hero.
    if (Player::current) Player::current->checkNearNpc();
    InfoEquip::checkEquipDuplicated();
}

void DungeonScene::initHuds() {
    addHud(adventureUI);
    addHud(battleUI);
    addBard();

    // CORE is left out because `init` starts its battle after the rest of the set-up. If a battle
    // began while the units were created, `isBattle` is already true and the battle HUD is shown
    // at once.
    if (enterType != ENTER_TYPE::CORE) isBattle ? enterBattle() : enterAdventure();
    if (isWatching()) openOpMode();
    const bool isStage = InfoDungeon::getType() == InfoDungeon::TYPE::STAGE;
    // The type is tested first, so `getStage` is asked only inside a stage.
    if (isStage && InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::NARAKA_PREPARE) {
        adventureUI->openNarakaPrepare();
    }
}

// In an online camp the player joins now, and tries again after a reconnection or the end of the
// main guide. Elsewhere a summons is answered instead, at the player's tile, or at the fallen
// party's saved place when there is no player.
void DungeonScene::initOnline() {
    OnlineCamp::onMapEnter();
    const Ref<Player> player = Player::current.lock();
    if (OnlineCamp::isOnline() && player) {
        for (const EventName event : {POP_conn::kReconnected, InfoGuide::kMainGuideFin}) {
            notify::safeRegister(player.get(), event, [] { OnlineCamp::tryEnter(); });
        }
        return OnlineCamp::tryEnter();
    }
    if (!onlineData || (!player && !observerPosition_)) return;
    const Ref<Tile> tile = player ? player->tile : Map::current->mapToTile(*observerPosition_);
    // The observer's place may lie on no tile; the summons is then dropped.
    if (tile) OnlineCamp::summon(tile->x, tile->y);
}

void DungeonScene::onBattleStateChange(bool inBattle) {
    isBattle = inBattle;
    if (!inBattle) {
        enterAdventure();
        // `enterAdventure` may just have made a new walking HUD, so `adventureUI` and its slots
        // are read only after it.
        if (adventureUI->quickSlots) adventureUI->quickSlots->holdDrags(battleUI);
        return adventureUI->holdButtons(battleUI);
    }
    // Popups opened while walking are closed before the battle HUD takes over.
    PopManager::closeAll();
    enterBattle();
}

/// Made hidden; `FRAME_dungeon` and `FRAME_dungeon_battle` keep their own `instance`.
template <class Hud>
void DungeonScene::addHud(Ref<Hud>& hud) {
    using Made = std::conditional_t<std::is_same_v<Hud, FRAME_dungeon>, FRAME_dungeon, FRAME_dungeon_battle>;
    // `battleUI` is declared as a `Ref` to the base `MapHud`, so its type does not tell which
    // class to create. The alias above turns everything but `FRAME_dungeon` into
    // `FRAME_dungeon_battle`.
    hud = add<Made>();
    hud->setVisible(false);
}

void DungeonScene::addBard() {
    // One bard serves both HUDs, so a second call adds nothing. A player with no abyss layer on
    // record gets none.
    if (FRAME_main_bard::main_bard || InfoDungeon::getAbyssMaxLayer() <= 0) return;
    FRAME_main_bard::main_bard = add<FRAME_main_bard>();
    FRAME_main_bard::main_bard->setDepth(1);
}

/// A HUD that has left the scene is made again.
template <class Hud>
void DungeonScene::swapHud(Ref<Hud>& hud) {
    // The parent is checked too, because this `Ref` can still hold a HUD that was removed from the
    // scene.
    if (!hud || hud->getParent().get() != this) {
        addHud(hud);
        addBard();
    }
    showHud(hud);
}

void DungeonScene::enterAdventure() {
    swapHud(adventureUI);
}

void DungeonScene::enterBattle() {
    swapHud(battleUI);
}

void DungeonScene::openOpMode() {
    adventureUI->openOpMode();
    if (observerPosition_) lookAt(*observerPosition_);
}
