#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/skeleton.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "proto/dungeon.h"
#include "proto/farm.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/labels.h"
#include "ui/ui_component.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "view/ring/nav_base.h"
#include "view/ring/rings.h"
#include "world/clip/effect.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/story/pop_hint.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

namespace TAG = InfoBuilding::TAG;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::SizeIs;

namespace {

constexpr int kTavern = 10001;
constexpr int kForge = 10002;
constexpr int kAbyssGate = 10004;
constexpr int kMageTower = 10006;
constexpr int kMarket = 10008;
constexpr int kTraveller = 10015;
/// The layer from which a guild can be founded.
constexpr int kGuildLayer = 3;
constexpr int kPiggy = 10011;
constexpr int kArtifactAltar = 10021;
constexpr int kFurnaceSite = 10041;
constexpr int kFarm = 10035;
constexpr int kFarmSite = 10045;
constexpr int kFarmPlot = 10037;
constexpr int kWayside = 5;

class RingJourney : public GameFixture {
protected:
    static Ref<NAV_base> ring() { return FRAME_dungeon::instance->npcUI.lock().as<NAV_base>(); }

    /// The open ring's layout and the numbers of its shown buttons: "nav_forge 12".
    static std::string shown() {
        if (!ring()) return "none";
        std::string description = ring()->ui_title + " ";
        for (int index = 1; index <= ring()->countButtons(); ++index) {
            if (button(index)->isShown()) description += std::to_string(index);
        }
        return description;
    }

    static Ref<UIComponent> button(int index) { return ring()->component(fmt::format("button_{}", index)); }

    void walkTo(MapPoint point) {
        ASSERT_TRUE(Player::current->go(point.x, point.y));
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    }

    /// It has no entrance, and lies below the first boss.
    void standAtWayside() {
        global.ignore = true;
        standin::reachLayer(account(), kWayside - 1, kWayside - 1);
        standInAbyss(kWayside - 1);
        standin::openRun(account()).run.edit().layer_safe = 1;
        const MapEventRef stairs = MapEventManager::getEventByTagOne("go_next");
        InfoDungeon::goNext(stairs->index, stairs->layer, [] { DungeonScene::enterDungeon(); });
        awaitParty();
    }

    /// No shown button of the open ring lies over the part, and a touch at the part's middle reaches it.
    void expectClearOf(const std::string& path) {
        const auto part = find(path);
        ASSERT_TRUE(part) << path;
        const engine::Rect box = part->getScreenBox();
        for (int index = 1; index <= ring()->countButtons(); ++index) {
            if (!button(index)->isShown()) continue;
            const engine::Rect face = button(index)->getScreenBox();
            EXPECT_TRUE(face.intersection(box).width <= 0 || face.intersection(box).height <= 0)
                << ring()->ui_title << " button " << index << " covers " << path;
        }
        tap(centerOf(part));
        settle();
        EXPECT_NE(topPopUp().substr(0, 11), "frame_equip") << "a touch on " << path << " went to the ring";
        if (!topPopUp().empty()) {
            pressKey(engine::Key::Back);
            settle();
        }
    }

    static int finOf(const MapEventRef& event) { return InfoDungeon::getEventInfo(event->index)->fin; }
};

TEST_F(RingJourney, EachRingOfTheCampOffersWhatIsUnlocked) {
    const std::pair<int, const char*> rings[] = {
        {kTavern, "nav_tavern 123"}, {kForge, "nav_forge 1246"}, {10003, "nav_kanban 1"},
        {kAbyssGate, "nav_abyss 1"}, {10005, "nav_bard 134"},    {kMageTower, "nav_mono 1234"},
        {kMarket, "nav_market 1"},   {10009, "nav_merchant 1"},  {10010, "nav_storage 12"},
        {10011, "nav_pig 1"},        {10012, "nav_gacha 123"},   {10013, "nav_exchange_sell 123"},
        {10015, "nav_travel 12"},    {10016, "nav_wild_shop 1"}, {10019, "nav_home 1234"},
        {10020, "nav_sigil 1234"},   {10035, "nav_build 1"},
    };
    constexpr int kLily = 10052;
    setLanguage("en");
    standInCamp();
    // Lily strolls: where she comes near the party as it stands at a building, her ring is the one that shows.
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && waitUntil([&] { return !lily->moving; })) << "Lily does not come to a stop";
    for (const auto& [npc, expected] : rings) {
        // Looked up again each time: she is made anew, awake, as the view comes back to her round.
        if (const Ref<Npc> now = Npc::getInstance(kLily)) {
            now->sleep();
            now->stop();
        }
        walkUpTo(npc);
        ASSERT_EQ(shown().substr(0, 4), "nav_") << npc;
        EXPECT_EQ(shown(), expected);
        EXPECT_TRUE(showsNoChinese()) << expected;
        if (npc == kTavern || npc == kAbyssGate || npc == kMageTower) shot("ring_" + ring()->ui_title);
    }
}

// The traveller's buttons call the guild by the word that the guild's button and screens use.
TEST_F(RingJourney, TheTravellerNamesTheGuildAsItsScreensDo) {
    standin::reachLayer(account(), kGuildLayer, kGuildLayer);
    standInCamp();
    walkUpTo(kTraveller);
    ASSERT_EQ(shown(), "nav_travel 123");
    EXPECT_EQ(text("frame_dungeon.nav_travel.face[3]"), "建联盟");
}

TEST_F(RingJourney, ProgressUnlocksButtonsThatLeadToTheirScreens) {
    standin::reachLayer(account(), kWayside, kWayside);
    standin::setBuildingLevel(account(), TAG::FORGE, 3);
    standInCamp();
    walkUpTo(kForge);
    EXPECT_EQ(shown(), "nav_forge 12345678");
    EXPECT_EQ(text("frame_dungeon.nav_forge.face[4]"), "镶嵌");
    shot("ring_forge_whole");
    for (const char* part : {"frame_dungeon.mainTaskUI.taskHeads[1]", "frame_dungeon.mainTaskUI.leadHeads[1]",
                             "frame_dungeon.mainTaskUI.bt_campaign"}) {
        walkUpTo(kForge);
        ASSERT_EQ(shown(), "nav_forge 12345678");
        expectClearOf(part);
    }

    walkUpTo(kArtifactAltar);
    EXPECT_EQ(shown(), "nav_artifact 12");

    struct Door {
        int npc;
        int button;
        const char* screen;
    };
    const Door doors[] = {{kForge, 1, "frame_equip_enhance"},
                          {kTavern, 1, "frame_tavern"},
                          {kMarket, 1, "frame_market"},
                          {kMarket, 2, "frame_sell"}};
    for (const Door& door : doors) {
        walkUpTo(door.npc);
        tap(button(door.button));
        settle();
        ASSERT_EQ(topPopUp(), door.screen);
        pressKey(engine::Key::Back);
        settle();
    }
}

TEST_F(RingJourney, ASiteIsBuiltAndShowsTheBuildingsOwnRing) {
    standInCamp();
    walkUpTo(kFurnaceSite);
    ASSERT_EQ(shown(), "nav_build 1");
    EXPECT_EQ(text("frame_dungeon.nav_build.info.flag_desc"), "熔炉\n建造消耗\n石料 ×20 (40)\n金币 ×100 (2000)")
        << "what is built, and what it costs, shown before the tap spends it";
    // Four lines at the bubble's size 18, each taking at least 1.2 times its size; shrunk to fit, they took 68.
    constexpr double kFourLines = 4 * 18 * 1.2;
    const engine::Rect info = find("frame_dungeon.nav_build.info.flag_desc")->getScreenBox();
    EXPECT_GE(info.height, kFourLines) << "its lines are drawn at the bubble's size, not shrunk to fit";
    EXPECT_TRUE(find("frame_dungeon.nav_build.info.bg")->getScreenBox().contains(info.center()));
    shot("ring_build_cost");
    refuseNext<proto::building_levelup>("not_built");
    tap(button(1));
    settle();
    EXPECT_EQ(shown(), "nav_build 1");

    standin::grant(account(), {{100600, 20}});
    tap(button(1));
    EXPECT_TRUE(waitUntil([] { return shown() == "nav_furnace 1234"; })) << shown();
    EXPECT_EQ(standin::buildingLevel(account(), TAG::FURNACE), 1);
    settle();
    shot("ring_furnace");
    // The rate's strip lies within the yield's diamond, which is drawn to 0.96 of its box; it ran 18 px past it.
    const engine::Rect plate = find("frame_dungeon.nav_furnace.face[2].bg")->getScreenBox();
    const engine::Rect strip = find("frame_dungeon.nav_furnace.face[2].strip")->getScreenBox();
    for (const engine::Vec2 corner : {strip.origin(), engine::Vec2{strip.right(), strip.y},
                                      engine::Vec2{strip.x, strip.top()}, engine::Vec2{strip.right(), strip.top()}}) {
        const engine::Vec2 off = corner - plate.center();
        EXPECT_LE(std::abs(off.x) / plate.width + std::abs(off.y) / plate.height, 0.96 / 2)
            << "a corner of the strip at " << corner.x << "," << corner.y;
    }
}

TEST_F(RingJourney, ThePiggysChestAndTheSowingGiveThePartyBack) {
    const auto isBack = [] {
        return !Player::current->isGoDirectionLocked() && Player::current->opacity == 255 &&
               FRAME_dungeon::instance->isVisible();
    };
    standInCamp();
    walkUpTo(kPiggy);
    const auto rewards = standin::grant(account(), {{100100, 50}});
    Rings::showRewards(Npc::getInstance(kPiggy), CsvParser::getCsvData("likes_daily_reward", 1), rewards);
    EXPECT_TRUE(waitUntil([&] { return bool(showsText("感谢支持")); }));
    settle();
    EXPECT_FALSE(isBack());
    tapOutside();
    EXPECT_TRUE(waitUntil(isBack));

    walkUpTo(kFarmSite);
    Rings::showSeed({}, 1);
    // Halfway through the show, which takes its own time.
    wait(2.5);
    EXPECT_FALSE(isBack());
    shot("ring_sowing");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_farm_seed"; })) << "the show ends in the seed's pop-up";
    settle();
    EXPECT_FALSE(isBack());
    tapOutside();
    ASSERT_TRUE(waitUntil(isBack));
    tap(button(1));
    EXPECT_EQ(requests<proto::building_levelup>().size(), 1);
}

/// A shrine's button names it and says that it wants a hold, in either language: the word for the hold stands inside
/// the diamond, below the name and clear of it.
class RingJourneyShrineFaces : public RingJourney, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(, RingJourneyShrineFaces, testing::Values("cn", "en"));

TEST_P(RingJourneyShrineFaces, AShrinesNameStandsClearAboveItsHold) {
    setLanguage(GetParam());
    standAtWayside();
    walkTo(Npc::getShrine(9102)->position());
    ASSERT_EQ(shown(), "nav_eventset 12");
    for (int index = 1; index <= 2; ++index) {
        SCOPED_TRACE(index);
        const Ref<UILayout> face = find(fmt::format("frame_dungeon.nav_eventset.face[{}]", index)).as<UILayout>();
        const auto name = face->getComponentByTag<PlacedLabel>("flag_name");
        const auto hold = face->getComponentByTag<PlacedLabel>("flag_hold");
        ASSERT_TRUE(name && hold);
        const engine::Rect plate = face->component("bg")->getScreenBox();
        const engine::Vec2 middle{plate.x + plate.width / 2, plate.y + plate.height / 2};
        // The face of a button is a diamond that touches the middle of each side of its plate.
        const engine::Rect held = hold->getScreenBox();
        for (const engine::Vec2 corner : {engine::Vec2{held.x, held.y}, engine::Vec2{held.right(), held.y},
                                          engine::Vec2{held.x, held.top()}, engine::Vec2{held.right(), held.top()}}) {
            EXPECT_LE(std::abs(corner.x - middle.x) / (plate.width / 2) +
                          std::abs(corner.y - middle.y) / (plate.height / 2),
                      1)
                << "the hold's corner " << corner.x << "," << corner.y << " leaves the diamond";
        }
        const engine::Rect named = name->getScreenBox();
        EXPECT_GE(named.y, held.top()) << "the name reaches down to " << named.y << ", into the hold up to "
                                       << held.top();
    }
    shot("ring_shrine_faces_" + GetParam());
}

TEST_F(RingJourney, OneShrineOfAStackIsHeldAndUncoversAChest) {
    standAtWayside();
    const MapEventRef stack = MapEventManager::getEventByTagOne("eventset");
    const MapEventRef chest = MapEventManager::getEventByTagOne("gather");
    const MapPoint entrance = Player::current->position();
    const MapPoint shrine = Npc::getShrine(9102)->position();
    walkTo(shrine);
    ASSERT_EQ(shown(), "nav_eventset 12");
    EXPECT_TRUE(showsText("按住")) << "nothing says that the shrines want a hold";

    tap(button(2));
    press(centerOf(button(2)));
    // Less than the hold that counts.
    wait(0.4);
    EXPECT_TRUE(showsText("祈祷中"));
    shot("ring_hold");
    release();
    settle();
    EXPECT_FALSE(showsText("祈祷中"));

    press(centerOf(button(2)));
    walkTo(entrance);
    // Long enough that the hold would count, had the ring not gone.
    wait(1);
    release();
    EXPECT_EQ(shown(), "none");
    EXPECT_EQ(finOf(stack), 0) << "neither a tap, a short hold nor one that outlasts the ring counts";

    walkTo(shrine);
    takeToasts();
    hold(button(2), 1);
    ASSERT_TRUE(waitUntil([&] { return Npc::getByEvent(chest->index) != nullptr; }));
    EXPECT_EQ(InfoDungeon::getEventInfo(stack->index)->set_index, 2);
    // The other shrine's button goes with its light: the player is told why.
    EXPECT_THAT(takeToasts(), ElementsAre(getSrcText("只能选其中一个，其余的已经黯淡了。")));
    shot("ring_stack_told");

    walkTo(Npc::getByEvent(chest->index)->position());
    ASSERT_EQ(shown(), "nav_gather 1");
    tap(button(1));
    settle();
    EXPECT_EQ(finOf(chest), 1);
    EXPECT_EQ(shown(), "none");
}

/// A new player does as the lesson says and holds the button while its words still show.
TEST_F(RingJourney, TheFirstShrinesLessonSaysToHoldItsButtonAndAHoldUnderItTakesTheBlessing) {
    constexpr int kShrineLesson = 4;
    const auto [field, mask] = InfoGuide::freeBitOf(kShrineLesson);
    auto& played = account().state<proto::guideInfo>().free[field];
    played = *played & ~mask;
    standAtWayside();
    const MapEventRef chest = MapEventManager::getEventByTagOne("gather");
    walkTo(Npc::getShrine(9102)->position());
    ASSERT_EQ(HintManager::getHintID(), "free_4_1");
    ASSERT_TRUE(waitUntil([] { return POP_hint::isOver; }));
    // The lesson covers the ring as it opens, so its words tell what the button wants.
    EXPECT_TRUE(showsText("按住它的按钮")) << "the shrine's lesson does not say that it wants a hold";
    shot("ring_shrine_lesson");
    ASSERT_EQ(shown(), "nav_eventset 12");
    hold(button(1), 1);
    EXPECT_TRUE(waitUntil([&] { return Npc::getByEvent(chest->index) != nullptr; }))
        << "the hold under the lesson was taken by it";
    EXPECT_TRUE(waitUntil([] { return !HintManager::getHintID(); })) << "the lesson stays once the shrine is taken";
}

/// Where a chest stands beside the shrines and its ring is the one that opens, the shrine's lesson does not frame the
/// chest's button, whose hold would open the chest under a lesson that nothing then ends: it waits for the shrine's
/// own button, frames that one, and a hold on it takes the blessing and ends the lesson.
TEST_F(RingJourney, TheFirstShrinesLessonFramesTheShrinesOwnButtonAndNotAChestsBesideIt) {
    constexpr int kShrineLesson = 4;
    const auto [field, mask] = InfoGuide::freeBitOf(kShrineLesson);
    auto& played = account().state<proto::guideInfo>().free[field];
    played = *played & ~mask;
    standAtWayside();
    const MapEventRef stack = MapEventManager::getEventByTagOne("eventset");
    MapEventRef chestEvent;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("chance")) {
        if (event->x == 9 && event->y == 9) chestEvent = event;
    }
    ASSERT_TRUE(chestEvent);
    ASSERT_TRUE(waitUntil([&] { return Npc::getByEvent(chestEvent->index) != nullptr; }));
    const Ref<Npc> chest = Npc::getByEvent(chestEvent->index);
    // Round to the far side of the chest, up to it, then on to the shrines' corner: the chest came near first, and its
    // ring stays open.
    for (const auto& [x, y] : {std::pair{11, 9}, std::pair{9, 8}, std::pair{8, 8}})
        walkTo(Map::current->tileToMap(x, y));
    ASSERT_TRUE(ring() && ring()->npc == chest) << shown();
    wait(0.5);
    shot("ring_shrine_lesson_beside_chest");
    EXPECT_FALSE(HintManager::opening()) << "the shrine's lesson came with only the chest's button to frame";

    // Away from the chest, beside the shrines only.
    walkTo(Map::current->tileToMap(7, 8));
    ASSERT_EQ(shown(), "nav_eventset 12");
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_4_1" && POP_hint::isOver; }))
        << "the shrine's lesson did not come with the shrine's button";
    shot("ring_shrine_lesson_after_chest");
    int framed = 0;
    for (int index = 1; index <= 2; ++index) {
        if (HintManager::spotlights(*button(index))) framed = index;
    }
    ASSERT_NE(framed, 0) << "the lesson frames neither shrine's button";
    hold(button(framed), 1);
    EXPECT_TRUE(waitUntil([&] { return InfoDungeon::getEventInfo(stack->index)->set_index > 0; }))
        << "the hold on the framed button took no blessing";
    EXPECT_TRUE(waitUntil([] { return !HintManager::opening(); })) << "the lesson stays once the shrine is taken";
}

/// With a shrine low in the view, where the walking camera may leave one beside the party and where the lesson's words
/// stand, the words of the shrine's lesson leave the shrine they speak of in sight.
TEST_F(RingJourney, TheFirstShrinesLessonLeavesTheShrineInSight) {
    constexpr int kShrineLesson = 4;
    // In tiles: the party stands beside it, where its ring is open.
    constexpr int kNear = 2;
    constexpr double kLow = 120;
    // Not played on the way in; it is played below, as by a new player's account.
    const auto [field, mask] = InfoGuide::freeBitOf(kShrineLesson);
    auto& played = account().state<proto::guideInfo>().free[field];
    played = *played | mask;
    standAtWayside();
    const Ref<Map> map = Map::current.lock();
    Ref<Npc> shrine;
    for (const Ref<Npc>& found : Npc::all()) {
        if (found->npcType == Npc::TYPE::SHRINE && found->getParent()) shrine = found;
    }
    ASSERT_TRUE(shrine);
    walkTo(shrine->position());
    map->setPositionOffset("test_low", 0, kLow - map->mapToScreen(shrine->position()).y);
    settle();
    InfoGuide::guideFree(kShrineLesson, shrine, {.distance = kNear, .force = true});
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_4_1"; }));
    ASSERT_TRUE(waitUntil([] { return POP_hint::isOver; }));
    shot("ring_shrine_lesson_low");
    const auto words = POP_hint::shownBox();
    const auto figure = shrine->figureOnScreen(40);
    ASSERT_TRUE(words && figure);
    const engine::Rect common = words->intersection(*figure);
    EXPECT_FALSE(common.width > 0 && common.height > 0) << "the words at " << words->y << ".." << words->top()
                                                        << " over the shrine at " << figure->y << ".." << figure->top();
    // Nor over the runes at the lower left.
    for (const char* strip : {"frame_dungeon.shrineUI.rune_bg", "frame_dungeon.shrineUI.rune_caption"}) {
        const engine::Rect under = words->intersection(find(strip)->getScreenBox());
        EXPECT_FALSE(under.width > 0 && under.height > 0)
            << "the words at " << words->x << ".." << words->right() << " over " << strip;
    }
}

/// The shrine's hold bar, "Praying…", stands where it hides neither the party nor the shrine being held, nor the
/// ring's buttons or a part of the HUD, at every shape of window.
class RingJourneyShrineHold : public ShapedJourney<RingJourney> {};
INSTANTIATE_TEST_SUITE_P(, RingJourneyShrineHold,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

TEST_P(RingJourneyShrineHold, TheHoldsBarLeavesThePartyAndTheShrineInSight) {
    setLanguage("en");
    standAtWayside();
    const Ref<Npc> shrine = Npc::getShrine(9102);
    walkTo(shrine->position());
    ASSERT_EQ(shown(), "nav_eventset 12");
    std::vector<std::pair<std::string, engine::Rect>> kept;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (const std::optional<engine::Rect> figure = hero->figureOnScreen(0))
            kept.emplace_back(hero->data.text("name"), *figure);
    }
    const std::optional<engine::Rect> held = shrine->figureOnScreen(0);
    ASSERT_TRUE(held);
    kept.emplace_back("the shrine", *held);
    for (int index = 1; index <= 2; ++index)
        kept.emplace_back(fmt::format("button {}", index), button(index)->getScreenBox());
    for (const engine::Rect& part : MapHud::shownArea().parts) kept.emplace_back("a part of the HUD", part);
    press(centerOf(button(2)));
    wait(0.3);
    ASSERT_TRUE(showsText("Praying"));
    shot("ring_shrine_hold_" + suffix());
    const engine::Rect bar = find("pop_read.bg")->getScreenBox();
    release();
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(bar.x >= 0 && bar.y >= 0 && bar.right() <= view.width && bar.top() <= view.height)
        << "the bar at " << bar.x << "," << bar.y << " leaves the view";
    for (const auto& [what, box] : kept) {
        const engine::Rect common = bar.intersection(box);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the bar at " << bar.x << "," << bar.y << " " << bar.width << "x" << bar.height << " over " << what
            << " at " << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
}

/// A slow window draws 10 frames a second, and the map's clock gains at most 5 of its frames in one of them: the
/// shrine's hold of 45 map frames then lasts 9 drawn frames, 0.9 s, with the bar filling as they pass.
TEST_F(RingJourney, AShrinesHoldAtTenFramesASecondLastsItsMapFrames) {
    constexpr double kSlowFrame = 0.1;
    standAtWayside();
    const MapEventRef chest = MapEventManager::getEventByTagOne("gather");
    walkTo(Npc::getShrine(9102)->position());
    ASSERT_EQ(shown(), "nav_eventset 12");
    const engine::Vec2 held = centerOf(button(2));
    engine::Input::touch(engine::TouchPhase::Began, held);
    frames(8, kSlowFrame);
    EXPECT_TRUE(showsText("祈祷中")) << "the hold's bar after 0.8 s";
    EXPECT_EQ(Npc::getByEvent(chest->index), nullptr) << "the blessing came before its 45 map frames";
    frames(2, kSlowFrame);
    engine::Input::touch(engine::TouchPhase::Ended, held);
    frames(1, kSlowFrame);
    EXPECT_TRUE(waitUntil([&] { return Npc::getByEvent(chest->index) != nullptr; }))
        << "a hold of 1 s at 10 frames a second took no blessing";
}

TEST_F(RingJourney, ASealedChestTakesAHoldOnceAndThenATap) {
    constexpr int kSealedChest = 10013;
    standAtWayside();
    const Ref<Npc> chest = Npc::getChance(kSealedChest);
    walkTo(chest->position());
    ASSERT_EQ(shown(), "nav_chance 1");
    hold(button(1), 0.5);
    settle();
    EXPECT_EQ(finOf(chest->eventData), 0);

    hold(button(1), 1.2);
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; }));
    settle();
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(finOf(chest->eventData), 1);

    tap(button(1));
    EXPECT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; }));
}

/// Take all closes the loot by itself, and the finger that goes on to Done beside it finds the HUD's button that stood
/// under the panel: that tap opens nothing, and a tap there once the finger has rested reaches the button.
TEST_F(RingJourney, ATapOnDoneAfterTakeAllOpensNotTheButtonThatWasUnderTheLoot) {
    constexpr int kSealedChest = 10013;
    constexpr double kToTheNextButton = 0.3, kRest = 1;
    setViewSize(960, 640);
    standAtWayside();
    walkTo(Npc::getChance(kSealedChest)->position());
    hold(button(1), 1.2);
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; }));
    settle();
    const std::string done = isShown("frame_relic_get.bt_confirm") ? "bt_confirm" : "bt_confirm_disable";
    const engine::Vec2 spot = centerOf(find("frame_relic_get." + done));
    tap("frame_relic_get.bt_all");
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    wait(kToTheNextButton);
    const Ref<engine::Node> under = find("frame_dungeon.bottomUI.bt_bag");
    ASSERT_TRUE(under && under->getScreenBox().contains(spot)) << "the bag's button stands elsewhere";
    tap(spot);
    settle();
    EXPECT_EQ(topPopUp(), "") << "the tap meant for Done opened what was under it";
    if (!topPopUp().empty()) pressKey(engine::Key::Back);
    wait(kRest);
    ASSERT_EQ(engine::Input::topTouchable(spot), under);
    tap(spot);
    settle();
    EXPECT_EQ(topPopUp(), "frame_hero") << "the bag did not open to a tap after a rest";
}

TEST_F(RingJourney, BeforeItsLessonEveryDoorOfTheVeteransLodgeOnlyToasts) {
    constexpr int kLodge = 10032;
    constexpr int kLayerOfAllButtons = 5;
    constexpr int kBeforeTheGate = 1040;
    hireParty();
    standin::reachLayer(account(), kLayerOfAllButtons, kLayerOfAllButtons);
    standin::setBuildingLevel(account(), TAG::VETERAN, 1);
    standInCamp();
    InfoGuide::setID(kBeforeTheGate);
    walkUpTo(kLodge);
    ASSERT_EQ(shown(), "nav_veteran 1234");
    takeToasts();
    for (int index = 1; index <= 4; ++index) {
        tap(button(index));
        if (index == 1) shot("ring_nav_veteran");
        settle();
        EXPECT_EQ(topPopUp(), "") << index;
    }
    EXPECT_THAT(takeToasts(), AllOf(SizeIs(4), Each(std::string("请先完成前序引导"))));
}

TEST_F(RingJourney, AWaystoneSendsOneRequestHomeAtATimeAndAgainAfterARefusal) {
    constexpr int kWaystone = 10405;
    standAtWayside();
    // Beyond the water, where the pad would have carried the party.
    const MapPoint shore = Map::current->tileToMap(27, 6);
    Player::current->draw(shore.x, shore.y, true);
    Player::current->fillTrain();
    settle();
    walkTo(Npc::getInstance(kWaystone)->position());
    ASSERT_EQ(shown(), "nav_teleport 1");
    const auto askAndConfirm = [this] {
        tap(button(1));
        settle();
        tapText("确定");
        settle();
    };
    refuseNext<proto::dungeon_abyss_home>("dungeon_no_way_home");
    askAndConfirm();
    EXPECT_THAT(takeToasts(), ElementsAre("没有安全返回的办法"));
    ignoreNext<proto::dungeon_abyss_home>();
    askAndConfirm();
    askAndConfirm();
    EXPECT_EQ(requests<proto::dungeon_abyss_home>().size(), 2);
}

/// The resources' hint leads to a building too: the farm's front lies within it, and a walk to its spot alone ended
/// inside the farm, where the party could not walk on once it blocked the way.
TEST_F(RingJourney, TheWayFromAResourcesHintEndsBesideTheFarm) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FARM, 1);
    standInCamp();
    tap(fmt::format("frame_dungeon.resource.item_{}.bg1", GameConfig::farm_item));
    settle();
    ASSERT_EQ(topPopUp(), "pop_hint_resource");
    tap("pop_hint_resource.rows[1].bg");
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settle();
    const Ref<Npc> farm = Npc::getInstance(kFarm);
    const Ref<Tile> at = Player::current->tile;
    const auto within = [&](int tile, int first) { return tile >= first && tile < first + farm->size; };
    EXPECT_FALSE(within(at->x, farm->tile->x) && within(at->y, farm->tile->y));
    EXPECT_EQ(ring()->npc, farm);
    walkTo(Map::current->tileToMap(at->x, at->y - 3));
    EXPECT_NE(Player::current->tile, at) << "the party walks on";
}

/// The crops grow on the ground that the party walks over: a hero who stands on a plot, ripe or just reaped, is drawn
/// in front of what grows there, which hides the legs of none but the heroes behind it.
TEST_F(RingJourney, AHeroOnARipePlotStandsInFrontOfItsCrop) {
    constexpr int kWheatSeed = 1, kPlotsOfLevelOne = 6, kDay = 86400;
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FARM, 1);
    proto::farmInfo& farm = account().state<proto::farmInfo>();
    farm.farm_seed = kWheatSeed;
    farm.tile_num = kPlotsOfLevelOne;
    farm.cash_time = server().now() - kDay;
    standInCamp();
    const std::optional<CampUtils::Spot> spot = CampUtils::getNpcGo(kFarmPlot);
    ASSERT_TRUE(spot) << "the farm has its plots";
    walkUpTo(kFarmPlot);
    const Ref<Npc> plot = Npc::getByEvent(spot->eventIndex);
    ASSERT_TRUE(plot);
    walkTo(plot->position());
    ASSERT_EQ(Player::current->tile, plot->tile) << "the player stands on the plot";
    const auto crops = plot->attachedEffects();
    ASSERT_FALSE(crops.empty()) << "the plot shows its crop";
    ASSERT_FALSE(crops.front()->skeletons.empty()) << "the crop is drawn by its skeleton";
    shot("farm_hero_on_plot");
    int onPlot = 0;
    for (const auto& hero : TeamManager::getTeam()) {
        if (hero->tile != plot->tile) continue;
        ++onPlot;
        for (const auto& crop : crops) {
            for (const auto& limb : crop->skeletons) EXPECT_GT(hero->getDepth(), limb.node->getDepth());
        }
    }
    EXPECT_GT(onPlot, 0) << "a hero stands on the plot";
    EXPECT_GT(InfoItem::getNum(GameConfig::farm_item), 0) << "the ripe field is reaped as the party walks in";
}

/// Buildings that are off the screen block nothing yet, and yet the walk must not end inside one.
TEST_F(RingJourney, AWalkToABuildingOffTheScreenEndsBesideIt) {
    standInCamp();
    for (const int npc : {kTavern, kForge, kAbyssGate}) {
        walkUpTo(npc);
        const Ref<Npc> building = Npc::getInstance(npc);
        const Ref<Tile> at = Player::current->tile;
        const auto within = [&](int tile, int first) { return tile >= first && tile < first + building->size; };
        EXPECT_FALSE(within(at->x, building->tile->x) && within(at->y, building->tile->y)) << npc;
        EXPECT_EQ(ring()->npc, building);
    }
}

}

/// The words that say why the other shrines of a stack have faded are read over the party that stands at the stones,
/// in either language and for as long at every shape of window. Seen once in the 720 window as though under a hero's
/// head, brown on the dark floor, the picture was of their last tenth of a second, as they faded on their way out.
class RingJourneyStackTold : public ShapedJourney<RingJourney> {
protected:
    void expectTheWordsOfAFadedStackReadOverTheParty(const std::string& language) {
        // Inside the rounded corners of the backing, through which the map shows.
        constexpr double kCorner = 6;
        // Hiding the map, with the party on it, plainly changes so few of the points within the backing at most.
        constexpr double kMostShownThrough = 0.02;
        setLanguage(language);
        const std::string told = getSrcText("只能选其中一个，其余的已经黯淡了。");
        standAtWayside();
        walkTo(Npc::getShrine(9102)->position());
        ASSERT_EQ(shown(), "nav_eventset 12");
        hold(button(2), 1);
        ASSERT_TRUE(waitUntil([&] { return showsText(told); }));
        const Ref<engine::Node> toast = find("com_alert");
        ASSERT_TRUE(toast);
        // Over the map's figures: a layer of the scene drawn after the map.
        ASSERT_EQ(toast->getParent(), scene());
        EXPECT_GT(toast->getDepth(), Map::current->getDepth());
        wait(0.4);
        // The words stand on their own backing, whole: nothing of the map or the party shows through it or over it.
        const engine::Rect box = find("com_alert.bg")->getScreenBox();
        const engine::Rect within{box.x + kCorner, box.y + kCorner, box.width - 2 * kCorner, box.height - 2 * kCorner};
        const std::string name = fmt::format("ring_stack_told_{}_{}", language, suffix());
        const double placed = shareShownOf(*Map::current.lock(), within, name);
        EXPECT_LE(placed, kMostShownThrough) << "the map shows through " << placed << " of the words' backing";
        // Read at leisure: two seconds after it came it is still there, as clear, and gone a second later.
        wait(1.6);
        EXPECT_TRUE(showsText(told)) << "the words went before they could be read";
        const double later = sharesShownOf(*Map::current.lock(), {within}).front();
        EXPECT_LE(later, kMostShownThrough) << "the map shows through " << later << " of the words' backing";
        wait(1);
        EXPECT_FALSE(showsText(told));
    }
};
INSTANTIATE_TEST_SUITE_P(, RingJourneyStackTold, testing::Values(Shape{1136, 640}, Shape{720, 720, true}), nameOf);

TEST_P(RingJourneyStackTold, TheWordsOfAFadedStackStandOverThePartyForTheirTime) {
    expectTheWordsOfAFadedStackReadOverTheParty("cn");
}

TEST_P(RingJourneyStackTold, TheWordsOfAFadedStackStandOverThePartyInEnglish) {
    expectTheWordsOfAFadedStackReadOverTheParty("en");
}
