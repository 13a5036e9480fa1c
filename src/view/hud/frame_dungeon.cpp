#include "view/hud/frame_dungeon.h"

#include "base/not_built.h"
#include "engine/action.h"
#include "model/dungeon/info_dungeon.h"
#include "model/home/info_home.h"
#include "model/modao/info_modao.h"
#include "model/naraka/info_naraka.h"
#include "model/online/online_camp.h"
#include "model/union/info_union.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/sound.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/map_drag.h"
#include "view/hud/map_kind.h"
#include "view/hud/steering.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/team_manager.h"

namespace action = engine::action;

namespace {

constexpr double kBarFadeSeconds = 0.2;

/// The login returns to "main_map", and a guild's stage to "from_map".
void rememberMap() {
    const char* const place = InfoDungeon::isHome() ? "home" : InfoUnion::inMap() ? "union" : nullptr;
    if (place || InfoDungeon::isCamp()) UserCookie::set("from_map", place ? place : "camp");
    UserCookie::set("main_map", place ? Value(place) : Value(), true);
}

}

void FRAME_dungeon::init() {
    instance = refOf(this);
    initUI();
    initController();
    if (getFlagByTag("flag_notify")) NOT_BUILT("POP_notify: popNotify over \"flag_notify\", for the type 0");
    if (InfoNaraka::inNarakaBoss()) NOT_BUILT("FRAME_naraka_main: add it to the HUD");
    rememberMap();
    if (MapKind::isHub()) InfoUnion::checkJoinList(safeFunc([this] { bottomUI->refreshUnion(); }));
}

void FRAME_dungeon::initUI() {
    mainUI = addPart<UILayout>("mainUI", "frame_dungeon_main", BIG_TYPE::BOTTOM);
    const auto surface = mainUI->component("bg");
    surface->setOpacity(0);
    surface->setDepth(-1);
    surface->setVisible(false);
    mainUI->removeLabelOnFlag("flag_sneak_point");

    initStrips();
    bottomUI = addPart<BottomBar>("bottomUI");
    steering = addPart<Steering>("steering");
    drag = add<MapDrag>();
}

void FRAME_dungeon::initStrips() {
    NOT_BUILT("FRAME_main_head: headUI, whose heads open FRAME_hero and FRAME_pet");
    NOT_BUILT("FRAME_main_resource: the money, and in the camp, homes and guild map the building materials");
    if (InfoDungeon::isCamp()) NOT_BUILT("FRAME_main_task: mainTaskUI, of the kind CAMP");
    if (InfoDungeon::isHome()) NOT_BUILT("FRAME_main_home");
}

void FRAME_dungeon::onExit() {
    MapHud::onExit();
    TeamManager::clearUnitChangeListener();
}

void FRAME_dungeon::ready() {
    InfoModao::initDungeon(false);
    playBgm();
    NOT_BUILT("POP_notify: switch popNotify on");
    bottomUI->refreshBardPosition();
}

void FRAME_dungeon::out() {
    stopControl();
    NOT_BUILT("POP_notify: switch popNotify off");
}

void FRAME_dungeon::playBgm() {
    const std::string ownTrack = std::as_const(Map::current->params)["new_bgm"].text();
    if (!ownTrack.empty()) return Sound::playMusic(ownTrack);
    if (!OnlineCamp::isOnline()) return Sound::playMusic(InfoDungeon::getTerrainCSV().text("bgm_normal"));
    if (!InfoDungeon::isHome() || !InfoHome::initMusic()) Sound::playMusic(MiscConfig::bgm_camp);
}

void FRAME_dungeon::initController() {
    const auto surface = mainUI->blockTouches("bg");
    surface->setVisible(true);
    surface->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) { steering->onTouch(phase, point); });
    setKeyHandler([this](const engine::KeyEvent& event) { steering->onKey(event); });
}

void FRAME_dungeon::initMapConrol() {
    mainUI->blockTouches("bg")->addTouch(
        [this](engine::TouchPhase phase, engine::Vec2 point) { drag->onMapTouch(phase, point); });
}

void FRAME_dungeon::stopControl() {
    steering->stopControl();
}

void FRAME_dungeon::openOpMode() {
    createLabelOnFlag("label_tip", getSrcText("观察者模式"));
    bottomUI->runAction(action::sequence({action::fadeOut(kBarFadeSeconds), action::hide()}));
    initMapConrol();
}

void FRAME_dungeon::openNarakaPrepare() {
    const MapEventRef selector = MapEventManager::getEventByTagOne("selector");
    if (!selector) return;
    const auto refreshTip = [this, selector] {
        const int times = selector->parsedInfo()["num"].integer() - InfoDungeon::getEventInfo(selector->index)->fin;
        if (times <= 0) return mainUI->removeLabelOnFlag("label_tip");
        mainUI->createLabelOnFlag("label_tip", StringUtil::replace(getSrcText("选择{1}个神龛或符文石"), times));
    };
    notify::safeRegister(this, InfoDungeon::kEventFin.name, refreshTip);
    refreshTip();
}
