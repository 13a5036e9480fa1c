/*
 * Stages a battle between two camps under a HUD that shows their balance, and has a second scene
 * for dragging a map about. On entry the battle scene loads the map, builds and starts the fight,
 * then adds the HUD and passes it the counts of the living; a step on each frame moves the bar
 * towards them. The scenes share `Map::current`, set on entry and emptied on exit, while the
 * speed-up flag lasts from one battle to the next.
 */
#include "devtools/test/test_scene.h"

#include "model/hero/info_hero.h"
#include "model/union/info_union_war_army.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "rules/gwar_core.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "view/hud/map_drag.h"
#include "world/gwar/gwar_play.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

namespace {

constexpr const char* kMap = "gwar_1";
constexpr const char* kRandomMap = "#plug";
constexpr int kPositions = 3;
constexpr int kSeedLeast = 1;
constexpr int kSeedMost = 65535;
constexpr double kCurtainSeconds = 1;
constexpr double kSpeedup = 3;
constexpr double kBarStart = 0.5;
constexpr double kEase = 5;
constexpr engine::Color kRed{220, 60, 50};
constexpr engine::Color kBlue{60, 120, 230};

/// Whether the speed-up is on; it outlives the scene, so that a retry keeps it.
bool testSpeedup = false;

void scrollMap(double atX, double atY) {
    if (!Map::current) return;
    Map::current->scrollTo(atX, atY, true);
    Map::current->setFov(atX, atY, true);
}

/// The view and its field of view on the first event of that tag, if the map has one.
void scrollToEvent(std::string_view tag) {
    const MapEventRef event = MapEventManager::getEventByTagOne(tag);
    if (!event) return;
    const MapPoint point = MapEventManager::getEventCenter(event);
    scrollMap(point.x, point.y);
}

/// The entries of one camp: the copies of each team position in turn, numbered on from `nextID`.
TeamArr campOf(const std::vector<std::shared_ptr<const proto::gwarHeroInfo>>& units, const std::vector<int>& counts,
               int camp, int& nextID) {
    TeamArr entries;
    for (int position = 0; position < kPositions; ++position) {
        const auto& unit = units[static_cast<std::size_t>(position)];
        // A list shorter than three gives no copies for the positions it lacks, and entries past
        // the third are ignored.
        const int copies = position < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(position)] : 0;
        // An empty team position gives no copies.
        if (!unit) continue;
        for (int copy = 0; copy < copies; ++copy) entries.push_back(InfoUnion::warUnit(unit, camp, nextID++));
    }
    return entries;
}

}

void TestScene::enter(const Data& data) {
    MyApp::enterScene(std::string(kName), data);
}

void TestScene::onEnter() {
    // The pointer form of `any_cast` gives null for data of another type instead of throwing, and
    // `data_` then stays without lists.
    if (const auto* given = std::any_cast<Data>(&MyApp::sceneData())) data_ = *given;
    MyApp::onSceneEnter(*this, false, kCurtainSeconds);
    initMap();
    initUnits();
    const auto hud = make<FRAME_test>(data_);
    FRAME_test::instance = hud;
    addChild(hud);
    // Has to follow `initUnits`, which creates `play_`. The HUD is looked up on each change, so a
    // count that arrives after it has gone is dropped.
    play_->setChangeCallback([](const GwarTeamCounts& counts) {
        if (const auto hud = FRAME_test::instance.lock()) hud->onTeamChange(counts);
    });
}

void TestScene::onExit() {
    if (play_) play_->stop();
    Map::current = {};
    MyApp::onSceneExit();
}

void TestScene::initMap() {
    const auto map = add<Map>();
    map->setGamma(Sound::getGamma());
    map->load(kMap);
    // Set before the scroll, since `scrollMap` does nothing without a current map.
    Map::current = map;
    scrollToEvent("battle-center");
}

void TestScene::initUnits() {
    std::vector<std::shared_ptr<const proto::gwarHeroInfo>> units;
    for (int position = 1; position <= kPositions; ++position) {
        const HeroRef hero = InfoHero::getHeroByPos(position);
        // An empty position keeps its slot as null, so that the later heroes still match their
        // counts.
        units.push_back(hero ? std::make_shared<const proto::gwarHeroInfo>(GwarCore::getTestUnit(*hero)) : nullptr);
    }
    // A given list replaces the default as a whole: {5} means five copies of position 1 and none
    // of the others.
    const std::vector<int> first = data_.team1.value_or(std::vector<int>(TEAM_1.begin(), TEAM_1.end()));
    const std::vector<int> second = data_.team2.value_or(std::vector<int>(TEAM_2.begin(), TEAM_2.end()));
    // Shared by both camps so that no ID repeats: with three heroes and the default counts, camp 1
    // takes 1 to 24 and camp 2 takes 25 to 48.
    int nextID = 1;
    TeamArr camp1 = campOf(units, first, 1, nextID);
    TeamArr camp2 = campOf(units, second, 2, nextID);
    // Drawn on each entry, so a retry keeps the counts but not the seed.
    const int seed = Unseeded::nextInt(kSeedLeast, kSeedMost);
    auto core = std::make_shared<GwarCore>();
    core->pvp(std::move(camp1), std::move(camp2), seed, {}, {});
    play_ = make<GwarPlay>(core, Callback<void(int)>());
    play_->start();
}

// ---- The random map

void TestMapScene::onEnter() {
    MyApp::onSceneEnter(*this);
    const auto map = add<Map>();
    map->load(kRandomMap);
    Map::current = map;
    scrollToEvent("enter");
    // The map follows a finger that drags it, and glides on when it lets go.
    const Weak<MapDrag> drag = add<MapDrag>();
    map->addMapTouch("test_drag", [drag](const engine::Touch& touch) {
        if (const auto dragging = drag.lock()) dragging->onMapTouch(touch.phase, touch.position);
    });
}

void TestMapScene::onExit() {
    Map::current = {};
    MyApp::onSceneExit();
}

// ---- The HUD

FRAME_test::FRAME_test(TestScene::Data data) : UI_base("frame_test", BIG_TYPE::FULL), data_(std::move(data)) {}

void FRAME_test::initUI() {
    // This switch and the next are static and would outlast the HUD; `onExit` flips both back.
    Map::NO_UNIT_BLOCK = true;
    Map::walkOnVislble = false;
    // The red background stands for camp 1 and the blue bar over it for camp 2's share, half each
    // until the first count.
    component("bg_force")->setColor(kRed);
    createBarByTag("bar_force", kBlue);
    setBarProgressByTag("bar_force", kBarStart);
    addEnterFrame("percent_loop", [this] { percentLoop(); });
    button("bt_retry", [this] { TestScene::enter(data_); });
    button("bt_speedup_yes", [this] {
        testSpeedup = true;
        refreshSpeedup();
    });
    button("bt_speedup_no", [this] {
        testSpeedup = false;
        refreshSpeedup();
    });
    refreshSpeedup();
    drag_ = add<MapDrag>();
    const auto surface = component("bg");
    surface->setOpacity(0);
    surface->toTouchable();
    surface->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) {
        if (Map::current) drag_->onMapTouch(phase, point);
    });
}

void FRAME_test::onExit() {
    // By now a newer HUD may have registered itself; clearing its entry would cut it off from the
    // counts.
    if (instance.lock().get() == this) instance = {};
    Map::NO_UNIT_BLOCK = false;
    Map::walkOnVislble = true;
    UI_base::onExit();
}

// Offers just the button that would change the state, and applies the ratio again on each new HUD.
void FRAME_test::refreshSpeedup() {
    show("bt_speedup_yes", !testSpeedup);
    show("bt_speedup_no", testSpeedup);
    if (testSpeedup) return MapFrameManager::setSuperTimeRatio(kSpeedup);
    MapFrameManager::clearSuperTimeRatio();
}

void FRAME_test::onTeamChange(const GwarTeamCounts& counts) {
    // A camp missing from the counts has nobody living.
    const auto living = [&](int camp) {
        const auto found = counts.find(camp);
        return found == counts.end() ? 0 : found->second.num;
    };
    const int total = living(1) + living(2);
    // With nobody left on either side the bar keeps its last fraction.
    if (total == 0) return;
    // With 24 living in camp 1 and 8 in camp 2 this is 8 / 32 = 0.25.
    targetPercent_ = static_cast<double>(living(2)) / total;
    // The first count is taken over at once; only later ones are eased.
    if (!currPercent_) currPercent_ = targetPercent_;
}

// Closes a fifth of the gap on each frame: from 0.5 towards 1 the bar goes to 0.6, then 0.68. The
// pace thus follows the frame rate, and before the first count the bar is left alone.
void FRAME_test::percentLoop() {
    if (!currPercent_ || !targetPercent_) return;
    *currPercent_ += (*targetPercent_ - *currPercent_) / kEase;
    setBarProgressByTag("bar_force", *currPercent_);
}
