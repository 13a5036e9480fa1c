/*
 * Turns a record of a guild battle into the static `data` and `mapName`, enters the scene that
 * plays it, and joins the simulation, the playback and the screen over the map. Because the battle
 * lives in static data, entering through `open()` again without a new record plays the same battle
 * from its start. On entry the map is built first, then the units with their playback, then the
 * screen, and last the view is fitted to what they draw. From then on the playback drives the
 * screen through callbacks, and its end opens the result pop-up. Leaving stops the playback and
 * clears the shared pointers to the player, the HUDs and the map.
 */
#include "view/gwar/gwar_scene.h"

#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war_army.h"
#include "proto/union.h"
#include "runtime/app.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "runtime/sound.h"
#include "ui/transition.h"
#include "view/gwar/frame_gwar_result.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/links/map_screen_links.h"
#include "world/gwar/gwar_play.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCurtainSeconds = 1;
/// From the centre tile of the field to the point that the view looks at.
constexpr double kViewOffset = 48;
// Serves guild wars, and boss stages whose row is absent or has no `map` column.
constexpr std::string_view kDefaultMap = "gwar_1";
/// The view draws back from the field in these steps, down to the smallest.
constexpr double kZoomStep = 0.025;
constexpr double kLeastZoom = 0.5;
/// Room kept between a figure and the view's edge or a panel, in screen pixels.
constexpr double kFigureMargin = 4;

// Scales both the box's offset from the middle and its size. With the middle at x 400 and zoom
// 0.5, a box at x 600 that is 100 wide moves to 400 + 200 * 0.5 = 500 and becomes 50 wide.
engine::Rect scaledAbout(const engine::Rect& box, engine::Vec2 middle, double zoom) {
    return {middle.x + (box.x - middle.x) * zoom, middle.y + (box.y - middle.y) * zoom, box.width * zoom,
            box.height * zoom};
}

// The margin is added around the figure after scaling, so it stays 4 pixels at any zoom.
bool isClear(const engine::Rect& figure, const std::vector<engine::Rect>& panels, engine::Size view) {
    const engine::Rect room{figure.x - kFigureMargin, figure.y - kFigureMargin, figure.width + 2 * kFigureMargin,
                            figure.height + 2 * kFigureMargin};
    // Ending exactly on the view's edge is still allowed: a figure at x 4 gives a grown box at 0
    // and passes, one at x 3 gives -1 and fails.
    if (room.x < 0 || room.y < 0 || room.right() > view.width || room.top() > view.height) return false;
    return std::ranges::none_of(panels, [&](const engine::Rect& panel) {
        // An overlap needs both width and height, so a panel that shares only an edge with the
        // grown box does not block the figure.
        const engine::Rect both = room.intersection(panel);
        return both.width > 0 && both.height > 0;
    });
}

}

// ---- Entries

void GwarScene::unionWar(const GwarWarRecord& record, int zoneID, int round) {
    MapScreenLinks::closeMapScreens();
    mapName = kDefaultMap;
    // May be null, so the winner's test below checks it before reading the id. If side A's id is 7
    // and `who_is_win` is 7, `win` becomes 1; with another id, or without guild info for side A,
    // it becomes 2.
    const auto sideA = record.battle_side_a.union_info;
    // The whole struct is replaced, so fields not named here, such as `score` and `isReplay`,
    // return to their defaults and nothing of an earlier boss fight remains.
    data = {.type = GwarCore::TYPE::PVP,
            .team1 = record.battle_side_a.heros,
            .team2 = record.battle_side_b.heros,
            .buff1 = record.battle_side_a.support,
            .buff2 = record.battle_side_b.support,
            .union1 = sideA,
            .union2 = record.battle_side_b.union_info,
            .win = sideA && record.who_is_win == *sideA->union_id ? 1 : 2,
            .seed = record.battle_seed,
            .hash = record.battle_hash,
            .zone_id = zoneID,
            .round = round,
            .isTest = record.isTest,
            .reopenTest = record.reopenTest};
    open();
}

// Copies the heroes and the guild into shared objects that the record owns, so the record does not
// depend on how long the message lives. `isTest` and `reopenTest` keep their defaults.
GwarWarRecord GwarScene::recordOf(const proto::unionWarReplay& replay) {
    const auto sideOf = [](const proto::unionWarReplaySide& side) {
        GwarSideRecord record;
        for (const proto::gwarHeroInfo& hero : *side.heros) {
            record.heros.push_back(std::make_shared<const proto::gwarHeroInfo>(hero));
        }
        // The ids arrive as 64-bit numbers but the simulation's lists hold `int`, so they have to
        // fit that range.
        for (const std::int64_t id : *side.support) record.support.push_back(static_cast<int>(id));
        if (side.union_info.has()) record.union_info = std::make_shared<const proto::unionWarUnion>(*side.union_info);
        return record;
    };
    return {.battle_side_a = sideOf(*replay.battle_side_a),
            .battle_side_b = sideOf(*replay.battle_side_b),
            .who_is_win = *replay.who_is_win,
            .battle_seed = *replay.battle_seed,
            .battle_hash = *replay.battle_hash};
}

// Fills only `team1`; the opposing side comes from the stage, whose id goes to the simulation as
// `battle_id`.
void GwarScene::pve(const GwarBossRecord& record) {
    MapScreenLinks::closeMapScreens();
    const Row stage = CsvParser::findCsvData("gwar_monster_create", record.stage_id);
    mapName = stage && stage.has("map") ? stage.text("map") : std::string(kDefaultMap);
    data = {.type = GwarCore::TYPE::PVE,
            .team1 = record.heros,
            .buff1 = record.buffs,
            .seed = record.battle_seed,
            .hash = record.battle_hash,
            .battle_id = record.stage_id,
            .score = record.score,
            .isReplay = record.isReplay,
            .isEmu = record.isEmu,
            .isTest = record.isTest,
            .reopenTest = record.reopenTest};
    open();
}

// Expects `data` and `mapName` to be filled already, since the scene reads them when it starts.
// The first title stays only for a type that is neither of the two known ones.
void GwarScene::open() {
    std::string title = getSrcText("会战");
    if (data.type == GwarCore::TYPE::PVP) title = getSrcText("联盟会战");
    if (data.type == GwarCore::TYPE::PVE) title = "PVE";
    Transition::setTitle(title);
    MyApp::enterScene(std::string(kName));
}

Ref<GwarScene> GwarScene::running() {
    return engine::Director::runningScene().as<GwarScene>();
}

// Defaulted here, where `GwarPlay` is a complete type; the header only declares it.
GwarScene::GwarScene() = default;

GwarScene::~GwarScene() = default;

// ---- The scene

void GwarScene::onEnter() {
    MyApp::onSceneEnter(*this, false, kCurtainSeconds);
    init();
}

void GwarScene::onExit() {
    // Stopped first, while the map and the screen that its callbacks work on still exist. The test
    // covers a scene that is left before its units were made.
    if (gplay) gplay->stop();
    // The next scene finds no player, walking HUD or battle HUD of this one.
    Player::current = {};
    FRAME_dungeon::instance = {};
    MapHud::current = {};
    FRAME_dungeon_battle::instance = {};
    // The callbacks set in `init` test `ui`, so a report that came after this would do nothing.
    ui = nullptr;
    Map::current = {};
    MyApp::onSceneExit();
}

void GwarScene::init() {
    initMap();
    initUnits();
    ui = makeGwarScreen();
    // Needs the map, the units and the screen's panels, and returns without effect if one of them
    // is missing, so it has to follow the three steps above.
    fitView();
    // These are heard on every report, not once: the playback that keeps them belongs to the scene and stops with it.
    if (data.type == GwarCore::TYPE::PVE) {
        gplay->setBossCallback([this](const std::optional<GwarBossData>& boss) {
            if (boss && ui) ui->onBossChange(*boss);
        });
        // The playback was already started in `initUnits`, before this callback was set, so it is
        // prompted once here.
        gplay->onRoundBoss();
    }
    gplay->setChangeCallback([this](const GwarTeamCounts& counts) {
        if (ui) ui->onTeamChange(counts);
    });
    gplay->setNewRoundCallback([this] {
        if (ui) ui->onNewRound();
    });
}

void GwarScene::initMap() {
    const auto map = add<Map>();
    map->setGamma(Sound::getGamma());
    Map::current = map;
    map->load(mapName);
    const MapEventRef center = MapEventManager::getEventByTagOne("battle-center");
    // A map without the centre event keeps the view it has after loading.
    if (!center) return;
    const MapPoint point = map->tileToMap(center->x, center->y);
    // Scroll and field of view use the same point: a centre at (960, 640) gives (1008, 688).
    map->scrollTo(point.x + kViewOffset, point.y + kViewOffset, true);
    map->setFov(point.x + kViewOffset, point.y + kViewOffset, true);
}

double GwarScene::fittingZoom(const std::vector<engine::Rect>& figures, const std::vector<engine::Rect>& panels,
                              engine::Size view) {
    const engine::Vec2 middle{view.width / 2, view.height / 2};
    double zoom = 1;
    // Tries 1, 0.975, 0.95 and so on, so the first zoom that fits is the largest of the steps.
    // Without figures the test holds at once and the zoom stays 1. If no step fits, the lower
    // limit is returned although figures may still be covered.
    for (; zoom > kLeastZoom; zoom -= kZoomStep) {
        if (std::ranges::all_of(figures, [&](const engine::Rect& figure) {
                return isClear(scaledAbout(figure, middle, zoom), panels, view);
            })) {
            return zoom;
        }
    }
    return kLeastZoom;
}

// The field is seen from where the map's centre event puts it; the view draws back until the armies, where they first
// stand (the widest they spread), and the boss lie clear of the screen's banners, cards and buttons. The numbers over
// the fighters keep off them too.
void GwarScene::fitView() {
    const Ref<Map> map = Map::current.lock();
    if (!map || !gplay || !ui) return;
    // These boxes must be measured before the zoom changes, because `fittingZoom` scales them as
    // boxes drawn at zoom 1.
    std::vector<engine::Rect> figures;
    for (const auto& [id, unit] : gplay->unitMap) {
        const engine::Rect box = engine::drawnBox(*unit);
        // A unit that draws nothing has a box without area; left in, its mere position could force
        // a smaller zoom.
        if (box.width > 0 && box.height > 0) figures.push_back(box);
    }
    const std::vector<engine::Rect> panels = ui->coveredBoxes();
    map->setWordsKeepOff(panels);
    const double zoom = fittingZoom(figures, panels, engine::Director::viewSize());
    // Read before the zoom is set, so that the view can be put back on the same position
    // afterwards.
    const double x = map->x;
    const double y = map->y;
    Log::debug("gwar: the view draws back to {:.3f} for {} figures", zoom, figures.size());
    map->setViewZoom(zoom);
    map->scrollTo(x, y, true);
}

std::map<int, TeamArr> GwarScene::getTeamMap() const {
    std::map<int, TeamArr> teams;
    // Runs on across both camps, so no two units share an id: with five heroes on each side, camp
    // 1 gets 1 to 5 and camp 2 gets 6 to 10. The order of the record's lists therefore decides the
    // ids.
    int nextID = 1;
    const auto build = [&](int camp, const GwarHeroList& heroes) {
        TeamArr& list = teams[camp];
        for (const auto& hero : heroes) list.push_back(InfoUnion::warUnit(hero, camp, nextID++));
    };
    build(1, data.team1);
    if (data.type == GwarCore::TYPE::PVP) build(2, data.team2);
    return teams;
}

void GwarScene::initUnits() {
    auto teams = getTeamMap();
    // Kept by the scene as well as given to the playback, because `onOver` reads its digest and
    // passes it to the result pop-up.
    gcore = std::make_shared<GwarCore>();
    if (data.type == GwarCore::TYPE::PVP) {
        gcore->pvp(teams[1], teams[2], data.seed, data.buff1, data.buff2);
    } else {
        gcore->pve(teams[1], data.battle_id, data.seed, data.buff1);
    }
    gplay = make<GwarPlay>(gcore, notify::safeFunc(this, [this](int winCamp) { onOver(winCamp); }));
    gplay->start();
}

void GwarScene::onOver(int winCamp) {
    // For diagnostics only: nothing shown depends on it, and the winner shown is the server's.
    const std::string hash = gcore->getHash();
    if (!data.hash.empty() && hash != data.hash) {
        Log::debug("gwar: the battle's digest {} differs from the record's {}", hash, data.hash);
    }
    Log::debug("gwar: camp {} won the playback", winCamp);
    FRAME_gwar_result::open(*gcore);
}

void GwarScene::exit() {
    exitToMap();
}

void GwarScene::exitToMap() {
    // The guild map needs both the remembered choice and a guild; a player who chose it but has no
    // guild now goes to the camp.
    if (UserCookie::get("main_map").text() == "union" && InfoUnion::hasUnion()) return InfoUnion::enterMap();
    InfoDungeon::enterCamp();
}
