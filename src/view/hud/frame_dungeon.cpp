/*
 * Puts together the screen over a map, joins its parts and decides when the entry jobs run. init
 * builds the strips and bars, connects touches and notifications, and then enters at once, or in
 * the camp after a delayed call that may first reopen the screen the player had left. initEnter is
 * the single gate to the entry jobs, and alreadyEnter_ lets it through once for a frame. Which
 * parts exist depends on the map: shrineUI, exitUI, manaBar_ and quickSlots may be empty, so they
 * are tested before use. ready and out switch notifications on and off, and out also lets go of
 * running touches.
 */
#include "view/hud/frame_dungeon.h"
#include "view/naraka/frame_naraka_main.h"

#include "engine/action.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/farm/info_farm.h"
#include "model/guide/info_guide.h"
#include "model/home/info_home.h"
#include "model/modao/info_modao.h"
#include "model/naraka/info_naraka.h"
#include "model/online/online_camp.h"
#include "model/params/info_params.h"
#include "model/union/info_union.h"
#include "model/vars/info_vars.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/sound.h"
#include "ui/layer_config.h"
#include "ui/ui_manager.h"
#include "view/home/frame_main_home.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/entry_jobs.h"
#include "view/hud/exit_strip.h"
#include "view/hud/floor_strip.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/links/camp_entry_links.h"
#include "view/hud/links/head_strip_links.h"
#include "view/hud/links/map_screen_links.h"
#include "view/hud/loot_throw.h"
#include "view/hud/mana_bar.h"
#include "view/hud/map_drag.h"
#include "view/hud/map_kind.h"
#include "view/hud/pop_caution.h"
#include "view/hud/quick_slots.h"
#include "view/hud/steering.h"
#include "view/hud/top_map.h"
#include "view/login/enter_game.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/team_manager.h"

namespace action = engine::action;

namespace {

constexpr double kBarFadeSeconds = 0.2;
/// The room beside the words of a tip on its plate.
constexpr double kTipMargin = 20;

/// The player variable "scene": the screen that lay over the map when the player last left it.
enum OverScreen { kNoScreen, kWildScreen, kGuildBossScreen };

void forgetOverScreen() {
    InfoVars::set("scene", static_cast<int>(kNoScreen));
}

// The stored screen alone is not enough: the boss may have closed since, and then the player is
// not sent back to it.
bool wasAtGuildBoss() {
    return InfoVars::get("scene").integer() == kGuildBossScreen && InfoParams::getValue("union_pve") == 1 &&
           InfoUnion::checkPveOpen();
}

/// The login returns to "main_map", and a guild's stage to "from_map".
void rememberMap() {
    // "from_map" is written only at home, in the guild and in the camp, so a stage leaves the
    // earlier value in place for the way back. "main_map" is written on every map and is empty
    // outside home and guild: in the camp the two become "camp" and empty.
    const char* const place = InfoDungeon::isHome() ? "home" : InfoUnion::inMap() ? "union" : nullptr;
    if (place || InfoDungeon::isCamp()) UserCookie::set("from_map", place ? place : "camp");
    UserCookie::set("main_map", place ? Value(place) : Value(), true);
}

}

void FRAME_dungeon::init() {
    instance = refOf(this);
    initUI();
    initController();
    initNpcUI();
    initNotify();
    // Only the camp can hold back its entry behind another screen, so only there does the entry go
    // through delayEnter.
    if (InfoDungeon::isCamp()) {
        InfoFarm::resetSort();
        delayCall("delayEnter", [this] { delayEnter(); });
    } else {
        initEnter();
    }
    // In the guild's map the entry has already run by now, so closing the boss screen only has to
    // forget it.
    if (InfoUnion::inMap() && wasAtGuildBoss()) MapScreenLinks::openUnionPve(forgetOverScreen);
    if (shrineUI) initTopMap();
    initTeamScore();
    notify::safeRegister(this, InfoDungeon::kSneakPointChanged, [this] { refreshSneakPoint(); });
    refreshSneakPoint();
    if (InfoNaraka::inNarakaBoss()) expose("narakaUI", add<FRAME_naraka_main>());
    notify::safeRegister(this, UIManager::kLiuhaiChange, [this] { refreshLiuhai(); });
    // Registering tells only of later changes, so the present state is applied by hand, as with
    // the sneak points above.
    refreshLiuhai();
    refreshAutoDown();
    rememberMap();
    if (MapKind::isHub()) InfoUnion::checkJoinList(safeFunc([this] { bottomUI->refreshUnion(); }));
    initSafeCheck();
}

// Has three outcomes. An open guild boss comes first, and the entry follows when its screen
// closes. The wild screen puts the entry off until onWildClose. In all other cases the entry runs
// now.
void FRAME_dungeon::delayEnter() {
    if (wasAtGuildBoss()) {
        return MapScreenLinks::openUnionPve(safeFunc([this] {
            forgetOverScreen();
            initEnter();
        }));
    }
    const auto screen = InfoVars::get("scene").integer();
    if (screen == kWildScreen) {
        Sound::playMusic("overworld");
        return MapScreenLinks::openWild();
    }
    // Reached when the boss was stored but is no longer open. Without this the stored screen would
    // bring the player back to it at a later opening.
    if (screen == kGuildBossScreen) forgetOverScreen();
    initEnter();
}

void FRAME_dungeon::initEnter() {
    // onWildClose comes here each time the wild screen closes, also when the camp was entered long
    // before. The flag is set before anything starts, so the jobs run once.
    if (std::exchange(alreadyEnter_, true)) return;
    add<POP_caution>();
    if (InfoDungeon::isCamp() && EnterGame::dungeonVersionDiffData) {
        // The exchange empties the stored result as it is shown, so the next entry into the camp
        // does not show it again.
        CampEntryLinks::openVersionResult(*std::exchange(EnterGame::dungeonVersionDiffData, std::nullopt));
    }
    // The row of buffs and shrines is built here and not in the strip's own initUI, ahead of the
    // entry jobs.
    if (shrineUI) shrineUI->initShrine();
    EntryJobs::run(*this);
}

void FRAME_dungeon::onWildClose() {
    playBgm();
    // Until the guide is finished the wild screen stays stored, and the next entry into the camp
    // opens it again.
    if (InfoGuide::isFin()) forgetOverScreen();
    initEnter();
    bottomUI->refreshBardPosition();
}

// Needs shrineUI, which init checks. A map without a top view keeps no plate; otherwise the plate
// turns transparent and the top map takes the rectangle of its flag.
void FRAME_dungeon::initTopMap() {
    if (!Map::current->top) return shrineUI->hide("top_bg");
    topMap = shrineUI->add<TopMap>(shrineUI->flag("flag_top").rect());
    shrineUI->component("top_bg")->setOpacity(0);
}

// Needs manaBar_: ready tests for it, and the notification that also leads here is registered only
// after the bar has been made.
void FRAME_dungeon::initModao() {
    if (!InfoModao::enabled()) return manaBar_->hideModaoUI();
    manaBar_->updateModaoMax();
    manaBar_->updateModaoMana(InfoModao::getMp().current);
}

void FRAME_dungeon::initUI() {
    mainUI = addPart<UILayout>("mainUI", "frame_dungeon_main", BIG_TYPE::BOTTOM);
    mainUI->hide("tip_bg");
    // This sheet catches the touches on the map. It is transparent and lies behind the other
    // parts, and it stays hidden until initController gives it a listener.
    const auto surface = mainUI->component("bg");
    surface->setOpacity(0);
    surface->setDepth(-1);
    surface->setVisible(false);

    initStrips();
    if (!MapKind::isPeaceful()) shrineUI = addPart<FloorStrip>("shrineUI");
    // The way out is built before the bottom bar, because the bar's pass is raised by the room
    // that the finished column leaves. Maps for which kindOfMap finds nothing have no strip, and
    // the pass is not raised.
    if (const auto kind = ExitStrip::kindOfMap()) exitUI = addPart<ExitStrip>("exitUI", *kind);
    bottomUI = addPart<BottomBar>("bottomUI");
    // The dust camp's pass stands in the bar's layer under the column of the way out, and closes up under it.
    if (exitUI) bottomUI->raisePass(exitUI->roomLeftBelow());
    if (shrineUI) initRunBar();
    // The camp's jetty is a pond, whose baits and tackle its bar shows while the party stands there.
    if (InfoDungeon::isCamp()) quickSlots = bottomUI->add<QuickSlots>(bottomUI, false);
    loot = add<LootThrow>();
    steering = addPart<Steering>("steering");
    drag = add<MapDrag>();
}

void FRAME_dungeon::initRunBar() {
    quickSlots = bottomUI->add<QuickSlots>(bottomUI);
    // The two buttons belong to the floor strip but are also reachable through the bar under the
    // same tags. This is why shrineUI must exist before this method runs.
    for (const char* tag : {"bt_battle_setup", "bt_top_map"}) bottomUI->expose(tag, shrineUI->component(tag));
    manaBar_ = std::make_shared<ManaBar>(*bottomUI);
    notify::safeRegister(this, InfoModao::kManaMaxChanged, [this] { initModao(); });
    // The notification may come without a value, and the current mana is then read from the model.
    // A mana of 0 is a value and is shown as 0.
    notify::safeRegister(this, InfoModao::kManaChanged, [this](std::optional<double> mana) {
        manaBar_->updateModaoMana(mana.value_or(InfoModao::getMp().current));
    });
}

void FRAME_dungeon::initStrips() {
    headUI = addPart<FRAME_main_head>("headUI", false, HeadStripLinks::openPartyMember);
    std::vector<int> resources{GameConfig::zuan_item, GameConfig::coin_item, GameConfig::farm_item};
    const std::vector<int> materials = InfoBuilding::getBuildingMatList();
    // The materials count as columns even where they are not shown. With 4 materials the panel is
    // given 7 columns on every map, but only the first 3 resources during a run.
    const int columns = static_cast<int>(resources.size() + materials.size());
    if (MapKind::isPeaceful() && !InfoDungeon::inDungeonSafe()) {
        resources.insert(resources.end(), materials.begin(), materials.end());
    }
    FRAME_main_resource::current = addPart<FRAME_main_resource>("resource", columns, resources);
    if (InfoDungeon::isCamp()) mainTaskUI = addPart<FRAME_main_task>("mainTaskUI");
    if (InfoDungeon::isHome()) addPart<FRAME_main_home>("homeUI");
}

void FRAME_dungeon::onExit() {
    MapHud::onExit();
    // The listener is held by TeamManager and not by this frame, so it is cleared here by hand.
    TeamManager::clearUnitChangeListener();
}

void FRAME_dungeon::ready() {
    // The model is set up first, because the bar reads its maximum and current mana from it.
    InfoModao::initDungeon(false);
    if (manaBar_) initModao();
    playBgm();
    setNotifyActive(true);
    bottomUI->refreshBardPosition();
}

void FRAME_dungeon::out() {
    stopControl();
    if (quickSlots) quickSlots->cancelTouch();
    setNotifyActive(false);
}

// The map's own track wins over everything. Without one, maps that are not online play the music
// of their terrain, and online maps the camp's music.
void FRAME_dungeon::playBgm() {
    const std::string ownTrack = std::as_const(Map::current->params)["new_bgm"].text();
    if (!ownTrack.empty()) return Sound::playMusic(ownTrack);
    if (!OnlineCamp::isOnline()) return Sound::playMusic(InfoDungeon::getTerrainCSV().text("bgm_normal"));
    // initMusic is asked only at home. When it returns true the home has its own music, and the
    // camp's is not started over it.
    if (!InfoDungeon::isHome() || !InfoHome::initMusic()) Sound::playMusic(MiscConfig::bgm_camp);
}

void FRAME_dungeon::initController() {
    const auto surface = mainUI->blockTouches("bg");
    surface->setVisible(true);
    // The listener looks up the steering at each touch, so it follows whatever the frame holds
    // then.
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

// For watching only: the bar fades out and is then hidden, so that it does not stay in place
// unseen, and touches on the surface also reach the map drag.
void FRAME_dungeon::openOpMode() {
    createLabelOnFlag("label_tip", getSrcText("观察者模式"));
    if (manaBar_) manaBar_->hideModaoUI();
    bottomUI->runAction(action::sequence({action::fadeOut(kBarFadeSeconds), action::hide()}));
    initMapConrol();
}

// Does nothing on a map without a selector event. Otherwise the tip tells how many choices are
// left and follows the selector's progress.
void FRAME_dungeon::openNarakaPrepare() {
    const MapEventRef selector = MapEventManager::getEventByTagOne("selector");
    if (!selector) return;
    const auto refreshTip = [this, selector] {
        // The choices left are the event's number less those already made: 3 with 1 made leaves 2.
        // At 0 or below, both plate and words go.
        const int times = selector->parsedInfo()["num"].integer() - InfoDungeon::getEventInfo(selector->index)->fin;
        mainUI->show("tip_bg", times > 0);
        if (times <= 0) return mainUI->removeLabelOnFlag("label_tip");
        const auto tip =
            mainUI->createLabelOnFlag("label_tip", StringUtil::replace(getSrcText("选择{1}个神龛或符文石"), times));
        // The plate reaches the margin beyond the words on either side.
        const auto plate = mainUI->component("tip_bg");
        // The plate is measured from the new label, so the label comes first. Words at 100 with a
        // width of 200 give a plate at 80 with a width of 240.
        plate->setSize(tip->rect().width + 2 * kTipMargin, std::nullopt);
        plate->setPos(tip->rect().x - kTipMargin, std::nullopt);
    };
    // The notification comes for other events too, so the index is compared before the tip is
    // redrawn.
    notify::safeRegister(this, InfoDungeon::kEventFin, [selector, refreshTip](int index) {
        if (index == selector->index) refreshTip();
    });
    refreshTip();
}
