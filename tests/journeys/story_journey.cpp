// The script player: pacing, skipping, bad scripts, staged battles, and a mission's scene with its branch.

#include <map>

#include "driver/shaped_journey.h"
#include "driver/story_fixture.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/mission/info_mission.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/mission.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "standin/dungeon.h"
#include "standin/guide.h"
#include "ui/layer_config.h"
#include "ui/pop_msg.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/guide_cast.h"
#include "view/guide/hint_manager.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon_battle.h"
#include "world/battle/skill_pack.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/drama_references.h"
#include "world/story/pop_focus.h"
#include "world/story/pop_hint.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/team_manager.h"

namespace {

constexpr int kBard = 10005;
constexpr int kMissionLayer = 3;
/// The tutorial step after which the party is whole.
constexpr int kPartyHired = 1030;
constexpr int kBattleLesson = 1;
constexpr int kPotion = 300101;

class StoryJourney : public StoryFixture {
protected:
    void start(const std::string& name) {
        ASSERT_TRUE(DramaManager::start(name, [this] { ++completions; }));
    }

    void play(const std::vector<std::string>& lines, const std::string& param = {}) {
        provideScript("test", lines, param);
        start("test");
    }

    void playVisit() {
        play({"0 unit-display npc,10051,guest 29,33", "0 no-focus-to-player npc,10051,guest", "0 hide-all-npc",
              "0 hide-all-npc", "0 recover-all-npc", "40 dialog task_gate_over", "40 dialog bard_farewell",
              "41 unit-gosync npc,10051,guest 32,29 idle 90", "50 save-unit-position npc,10051,guest arrived",
              "50 unit-remove npc,10051,guest"},
             "is_drama=1\npop_lock=1");
    }

    void expectVisitOver() {
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(DramaManager::parseTilePosition("arrived"), (TilePos{32, 29}));
        EXPECT_FALSE(DramaManager::parseUnit("npc,10051,guest"));
        EXPECT_TRUE(Npc::getInstance(kBard)->isBlock);
        EXPECT_TRUE(player()->mapTouchEnabled);
        EXPECT_FALSE(Map::NO_UNIT_BLOCK || Monster::noCheckBattle || global.noEffect || LayerConfig::isPopLocked());
    }

    /// Puts the party beside a monster, which notices it.
    void meetMonsters() {
        const auto pack = MapEventManager::getEventByTagOne("monster");
        const MapPoint center = MapEventManager::getEventCenter(pack);
        player()->draw(center.x, center.y, true);
        player()->fillTrain();
        player()->checkTrain();
    }

    /// A newcomer whose party is whole meets the monsters of the first layer, and fights them with the lesson of
    /// the first battle still to come.
    void enterFirstFight() {
        hireParty(10);
        standin::startTutorial(account());
        account().state<proto::guideInfo>().guide_id = kPartyHired;
        standInCamp();
        standInAbyss();
        meetMonsters();
    }

    /// Until a hint that points at a part of the screen heeds a touch: its spotlight is open and has come to rest.
    void awaitSpotlight() {
        ASSERT_TRUE(waitUntil(POP_focus::isOpening));
        settle();
    }

    /// Drags slowly, and stays a moment before letting go, so that the release is no flick.
    void dragSlowly(engine::Vec2 from, engine::Vec2 to, const std::string& picture = {}) {
        press(from);
        for (int step = 1; step <= 60; ++step) moveTo(from + (to - from) * step / 60);
        // A release that follows a move soon enough is a flick.
        wait(0.2);
        if (!picture.empty()) shot(picture);
        release();
    }

    /// Up to the mission's scene in the grove of its layer, its first words read: the scene then branches to a vision.
    void beginTheMissionsScene() {
        hireParty(15);
        standin::reachLayer(account(), kMissionLayer, kMissionLayer);
        standInCamp();
        standInAbyss(kMissionLayer);
        grove_ = DungeonScene::currentMap;
        meetMonsters();
        ASSERT_TRUE(waitUntil([] { return DramaManager::playingName() == "first_torch"; }));
        stood_ = player()->tile->tag;
        readDialog();
    }

    int completions = 0;
    std::string grove_;
    /// Where the party stood when the mission's scene began.
    std::string stood_;
};

TEST_F(StoryJourney, AScenePlaysBehindItsCurtainWithTalkAndAWalk) {
    standInCamp();
    playVisit();
    const auto second = DramaManager::start("test");
    EXPECT_FALSE(second.started || second.underPopUp);
    ASSERT_TRUE(waitUntil(POP_dialog::isOpening));
    settle();
    EXPECT_TRUE(LayerConfig::isPopLocked());
    shot("story_scene");
    readDialog();
    EXPECT_EQ(text("pop_dialog.flag_name"), "吟游诗人");
    readDialog();
    ASSERT_TRUE(waitUntil(storyIsOver));
    expectVisitOver();
}

TEST_F(StoryJourney, SkippingItEndsInTheSameState) {
    standInCamp();
    playVisit();
    ASSERT_TRUE(waitUntil(POP_dialog::isOpening));
    tap("pop_drama.bt_skip");
    settle();
    tapText("确定");
    settle();
    EXPECT_TRUE(storyIsOver());
    EXPECT_FALSE(POP_dialog::isOpening());
    expectVisitOver();
}

TEST_F(StoryJourney, ASkipStopsAtWhatTimeCannotEndAndAReplayPassesItOver) {
    standInCamp();
    const std::vector<std::string> lines{"5 freeze", "6 guide-ground 30,30", "7 save-unit-position player there",
                                         "7 save-unit-position player beyond"};
    play(lines);
    DramaManager::skip();
    EXPECT_FALSE(storyIsOver() || DramaManager::isSkiping() || global.noEffect);
    DramaManager::resumeFromEvent();
    settle(); // the script's own frames bring it to its guide on the ground
    tap(Map::current->mapToScreen(Map::current->tileToMap(33, 33)));
    settle();
    EXPECT_FALSE(storyIsOver());
    tap(Map::current->mapToScreen(Map::current->tileToMap(30, 30)));
    ASSERT_TRUE(waitUntil(storyIsOver));

    DramaManager::saveUnitTile("there", {});
    DramaManager::saveUnitTile("beyond", {});
    play(lines);
    DramaManager::skip(DramaManager::EventPlace{7, 1}, true);
    EXPECT_TRUE(DramaManager::parseTile("there"));
    EXPECT_FALSE(DramaManager::parseTile("beyond"));
    ASSERT_TRUE(waitUntil(storyIsOver));

    // No walk ends while map time stands: a skip ends there, and a replay goes on past it to its target.
    const std::vector<std::string> stuck{"0 battle-pause", "1 unit-gosync player 33,33",
                                         "2 save-unit-position player walked"};
    play(stuck);
    DramaManager::skip();
    EXPECT_FALSE(storyIsOver() || DramaManager::isSkiping());
    EXPECT_FALSE(DramaManager::parseTile("walked"));
    DramaManager::over(false);
    play(stuck);
    DramaManager::skip(DramaManager::EventPlace{2, 1}, true);
    EXPECT_TRUE(DramaManager::parseTile("walked"));
}

TEST_F(StoryJourney, AScriptThatTakesThePlaceOfAnotherHasTheCurtainOfItsOwnKind) {
    standInCamp();
    play({"0 freeze"}, "is_drama=1");
    settle();
    EXPECT_EQ(find("pop_curtain.top")->getOpacity(), 255);
    provideScript("unseen", {"0 freeze"}, "is_drama=2");
    ASSERT_TRUE(DramaManager::start({.name = "unseen", .isReset = true}));
    settle();
    EXPECT_EQ(find("pop_curtain.top")->getOpacity(), 0);
    EXPECT_EQ(find("pop_curtain.bottom")->getOpacity(), 0);
    EXPECT_TRUE(isShown("pop_drama.bt_skip"));
}

TEST_F(StoryJourney, ADeveloperStartBreaksOffWhatPlaysWithoutAWordAndLeavesNoCurtain) {
    standInCamp();
    play({"0 freeze"}, "is_drama=1");
    settle();
    ASSERT_TRUE(isShown("pop_curtain.top"));
    const auto overs = make<int>(0);
    notify::registerHandler(DramaManager::kOver, [overs](const Payload&) { ++*overs; });
    provideScript("plain", {"0 freeze"});
    DramaManager::testStart({.name = "plain", .isReset = true});
    settle();
    EXPECT_EQ(DramaManager::playingName(), "plain");
    EXPECT_EQ(*overs, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(isShown("pop_curtain.top"));
}

TEST_F(StoryJourney, FaultsInAScriptAreLoggedAndItPlaysOn) {
    standInCamp();
    const std::vector<std::string> faults{
        "0 no-such-code",
        "0 unit-gosync npc,999 3,3",
        "0 unit-gosync player nowhere",
        "0 unit-jump-sync player 30,30 0",
        "0 unit-display ../secret,1 30,30",
        "0 dialog",
        "0 battle-start-between player monster,1",
        "0 battle-start-create-id 30,30 1",
        "0 battle-guide-modao fire",
        "0 global_call os.exit(1)",
        "0 global_call Alert.open([1])",
    };
    std::vector<std::string> lines = faults;
    lines.insert(lines.end(), {"0 smap-move-sync a b 1 c", "0 quest-accept 1", "0 global_call Alert.open('hello')"});
    const auto logged = make<int>(0);
    Log::setOutput([logged](const std::string& line) { *logged += line.find("story test") != std::string::npos; });
    play(lines);
    frames(2);
    Log::setOutput({});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(*logged, faults.size());
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"hello"});

    const auto missing = DramaManager::start("missing");
    EXPECT_FALSE(missing.started || missing.underPopUp);
    provideScript("shy", {"0 freeze"}, "ui_clear=1");
    POP_msg::open("hello");
    const auto shy = DramaManager::start("shy");
    EXPECT_FALSE(shy.started);
    EXPECT_TRUE(shy.underPopUp);
}

TEST_F(StoryJourney, AHopLosesTheCompletionAndAStartFrameLeavesOutWhatIsBefore) {
    standInCamp();
    provideScript("second", {"0 save-unit-position player early", "9 freeze", "10 drama-over",
                             "10 save-unit-position player late"});
    play({"0 drama second:5"});
    settle(); // the script's own frames bring the second to its freeze
    EXPECT_TRUE(DramaManager::isFrozen());
    EXPECT_EQ(DramaManager::playingName(), "second");
    EXPECT_EQ(DramaManager::getRealName(), "test");
    DramaManager::resumeFromEvent();
    ASSERT_TRUE(waitUntil(storyIsOver));
    EXPECT_FALSE(DramaManager::parseTile("early"));
    EXPECT_TRUE(DramaManager::parseTile("late"));
    EXPECT_EQ(completions, 0);
}

TEST_F(StoryJourney, ActorsAndSceneryDoAsTheyAreTold) {
    standInCamp();
    play({"0 unit-display npc,10052,a 29,33", "0 unit-pos npc,10052,a 30,33 10", "0 light 31,31 0.5 2",
          "0 ground-clip mark 32,32 quest_1_1", "0 ground-clip-style-new mark opacity=100", "0 map-zoomin 1.2 5",
          "0 mark-tile-path-len third 28,33 28,40 3", "0 mark-tile-path-percent half 28,33 28,41 50",
          "0 team-display-weak 1 5", "0 unit-lasting player quest_2_1", "0 unit-say player hello",
          "20 unit-jump-sync npc,10052,a third 8 30", "21 face-to npc,10052,a player", "21 team-add 1 1 30,30",
          "22 unit-gosync-npc player 1 10005", "23 enter-adventure 1 1", "50 enter-adventure 0 1",
          "70 unit-focus_player npc,10052,a"});
    ASSERT_TRUE(waitUntil(storyIsOver, 20));
    EXPECT_EQ(DramaManager::parseUnit("npc,10052,a")->tile->tag, "28_35");
    EXPECT_EQ(DramaManager::parseTilePosition("half"), (TilePos{28, 37}));
    EXPECT_DOUBLE_EQ(Map::current->getTile(31, 31)->light.base, 0.5);
    EXPECT_NEAR(Map::current->getTile(32, 31)->light.base, 0.1876, 0.001);
    EXPECT_EQ(MapEffect::getGroundClip("mark")->opacity, 100);
    EXPECT_EQ(player()->forceLight, 64);
    EXPECT_TRUE(player()->isSaying());
    EXPECT_FALSE(player()->isGoDirectionLocked());
    const auto bard = Npc::getInstance(kBard)->tile;
    EXPECT_EQ(std::abs(player()->tile->x - bard->x) + std::abs(player()->tile->y - bard->y), 1);
}

TEST_F(StoryJourney, AStagedBattleIsFoughtEvenInASkipAndTheScriptGoesOnAfterIt) {
    hireParty(10);
    standInCamp();
    play({"0 unit-display monster,101001 29,33", "10 battle-start-between player monster,101001",
          "10 dialog bard_farewell"},
         "is_drama=1");
    DramaManager::skip();
    EXPECT_TRUE(Map::current->isBattle());
    awaitVictory();
    readDialog();
    EXPECT_TRUE(waitUntil(storyIsOver));
    EXPECT_EQ(completions, 1);
}

TEST_F(StoryJourney, AReplacedPackKeepsItsGroupAndARefusedSceneHasNotStarted) {
    global.ignore = true;
    standin::reachLayer(account(), kMissionLayer, kMissionLayer);
    standInCamp();
    standInAbyss(kMissionLayer);
    meetMonsters();
    settle();
    const auto pack = MapEventManager::getEventByTagOne("monster");
    const int group = pack->monsterGroupID.value();
    const Monster::List before = Monster::getGroup(group);
    ASSERT_FALSE(before.empty());

    play({fmt::format("0 replace-battle {},{} 4 1", pack->x, pack->y)});
    ASSERT_TRUE(waitUntil(storyIsOver));
    EXPECT_TRUE(before.front()->isCleanedUp());
    ASSERT_FALSE(Monster::getGroup(group).empty());
    EXPECT_EQ(std::ranges::count(Monster::getGroup(group), before.front()), 0);
    EXPECT_EQ(InfoMission::dramaFinishBattleEventIndex, pack->index);

    global.autodown = true;
    EXPECT_FALSE(InfoMission::trigger(2, 2, {}, pack->index));
    global.autodown = false;
    EXPECT_TRUE(InfoMission::trigger(2, 2, {}, pack->index));
}

TEST_F(StoryJourney, AMissionsSceneBranchesReturnsWithoutRepeatingItselfAndPlaysOnce) {
    beginTheMissionsScene();
    const std::string grove = grove_;
    const std::string stood = stood_;

    // The map's name waits while the story plays on, in the vision and back in the grove.
    bool namedOverTheStory = false;
    const auto unnamed = [&](auto until) {
        return [&, until] {
            namedOverTheStory |= isShown("pop_mapname");
            return until();
        };
    };
    ASSERT_TRUE(waitUntil(unnamed([] { return DramaManager::playingName() == "first_torch_vision"; })));
    EXPECT_TRUE(DramaManager::isBranch());
    ASSERT_TRUE(waitUntil(unnamed(POP_dialog::isOpening)));
    settle();
    shot("story_branch");
    readDialog();

    ASSERT_TRUE(waitUntil(unnamed([] { return DramaManager::playingName() == "first_torch"; })));
    EXPECT_EQ(DungeonScene::currentMap, grove);
    EXPECT_EQ(player()->tile->tag, stood);
    EXPECT_TRUE(waitUntil(unnamed([&] { return bool(showsText("醒醒")); })));
    settle(); // the words are typed out
    shot("story_trunk");
    EXPECT_FALSE(namedOverTheStory);
    readDialog();
    awaitVictory();
    readDialog();
    EXPECT_TRUE(waitUntil([&] { return isShown("pop_mapname"); })) << "the name comes once the story is over";
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::getEventTimes("monster").finished == 1; }));

    EXPECT_EQ(requests<proto::mission_finish>().size(), 1);
    EXPECT_FALSE(InfoMission::trigger(2, 2, {}, 1));
    EXPECT_FALSE(InfoMission::checkLayer(kMissionLayer));
}

}

struct WayBackFault {
    std::string name;
    standin::Interference interference;
    friend void PrintTo(const WayBackFault& fault, std::ostream* out) { *out << fault.name; }
};

class StoryJourneyWayBack : public StoryJourney, public testing::WithParamInterface<WayBackFault> {};

INSTANTIATE_TEST_SUITE_P(, StoryJourneyWayBack,
                         testing::Values(WayBackFault{"refused", {.err = "server_error"}},
                                         WayBackFault{"cut_before",
                                                      {.isHandled = false, .isAnswered = false, .cutsLine = true}},
                                         WayBackFault{"cut_after", {.isAnswered = false, .cutsLine = true}}),
                         [](const auto& info) { return info.param.name; });

/// The way back from a vision asks the server for the run: refused, or lost with the line before or after the server
/// has done it, the party still comes back to where it stood on the run's map, and the scene plays on there.
TEST_P(StoryJourneyWayBack, AWayBackThatIsRefusedOrLostWithTheLineStillEndsOnTheRunsMap) {
    beginTheMissionsScene();
    ASSERT_TRUE(waitUntil([] { return DramaManager::playingName() == "first_torch_vision"; }));
    ASSERT_TRUE(waitUntil(POP_dialog::isOpening));
    interfereWithNext("dungeon_recover", GetParam().interference);
    readDialog();

    EXPECT_TRUE(waitUntil([this] { return DungeonScene::currentMap == grove_ && !DramaManager::isBranch(); }, 60));
    EXPECT_TRUE(waitUntil([this] { return !isShown("pop_conn.conn_pb") && topPopUp() != "pop_conn"; }, 30));
    ASSERT_TRUE(waitUntil([] { return DramaManager::playingName() == "first_torch"; }));
    EXPECT_EQ(player()->tile->tag, stood_);
    EXPECT_TRUE(waitUntil([&] { return bool(showsText("醒醒")); }));
    settle();
    shot("story_way_back_" + GetParam().name);
    readDialog();
    awaitVictory();
    readDialog();
    EXPECT_TRUE(waitUntil([] { return storyIsOver() && !player()->isGoDirectionLocked(); })) << "the party walks again";
}

class StoryJourneyMissionFinish : public StoryJourney, public testing::WithParamInterface<WayBackFault> {
protected:
    /// What the fight of the scene left on the ground for the pack's event.
    static std::vector<Ref<DropItem>> lootOf(int eventIndex) {
        std::vector<Ref<DropItem>> loot;
        for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
            const auto drop = clip.as<DropItem>();
            if (drop && drop->eventIndex == eventIndex && !drop->alreadyRemoved) loot.push_back(drop);
        }
        return loot;
    }

    /// How much of each item lies on the ground for the event.
    static std::map<std::int64_t, std::int64_t> countsOnTheGround(int eventIndex) {
        std::map<std::int64_t, std::int64_t> counts;
        for (const auto& drop : lootOf(eventIndex)) counts[drop->dropInfo.base_id] += drop->dropInfo.num;
        return counts;
    }

    /// How much of each item the server keeps for the event, to be picked up.
    std::map<std::int64_t, std::int64_t> countsHeld(int eventIndex) {
        std::map<std::int64_t, std::int64_t> counts;
        const int map = requests<proto::dungeon_finish_monster>().back().map_index;
        for (const auto& item : *standin::savedEventOf(account(), map, eventIndex).left)
            counts[item.base_id] += item.num;
        return counts;
    }

    int reportsOf(int eventIndex) const {
        return static_cast<int>(
            std::ranges::count_if(requests<proto::dungeon_finish_monster>(),
                                  [&](const auto& report) { return report.event_index == eventIndex; }));
    }
};

INSTANTIATE_TEST_SUITE_P(, StoryJourneyMissionFinish,
                         testing::Values(WayBackFault{"refused", {.err = "server_error"}},
                                         WayBackFault{"cut_before",
                                                      {.isHandled = false, .isAnswered = false, .cutsLine = true}},
                                         WayBackFault{"cut_after", {.isAnswered = false, .cutsLine = true}}),
                         [](const auto& info) { return info.param.name; });

/// The scene's end is told to the server, which only then holds the loot of the fight that the scene staged. Lost with
/// the line before or after the server has kept it, it is told again once the line is back, and the loot is picked
/// up; refused, the loot does not stay on the ground as if it could be taken, and the checkpoint stays open.
TEST_P(StoryJourneyMissionFinish, LootLiesOnTheGroundOnlyWhereTheServerHoldsIt) {
    beginTheMissionsScene();
    const int pack = MapEventManager::getEventByTagOne("monster")->index;
    const int mission = InfoDungeon::getMissionID();
    ASSERT_TRUE(waitUntil([] { return DramaManager::playingName() == "first_torch_vision"; }));
    ASSERT_TRUE(waitUntil(POP_dialog::isOpening));
    readDialog();
    ASSERT_TRUE(waitUntil([&] { return DramaManager::playingName() == "first_torch" && showsText("醒醒"); }));
    settle();
    readDialog();
    awaitVictory();
    ASSERT_FALSE(lootOf(pack).empty()) << "the staged fight leaves loot";
    interfereWithNext("mission_finish", GetParam().interference);
    readDialog();
    ASSERT_TRUE(waitUntil([&] { return storyIsOver() && topPopUp() != "pop_conn"; }, 60));

    if (GetParam().name == "refused") {
        settle();
        EXPECT_TRUE(lootOf(pack).empty()) << "the server holds none of it";
        EXPECT_EQ(reportsOf(pack), 0);
        EXPECT_TRUE(InfoMission::check(mission, 2)) << "the checkpoint stays open";
        return;
    }
    ASSERT_TRUE(waitUntil([&] { return reportsOf(pack) == 1; }, 30))
        << "the scene's fight is reported once the line is back";
    settle();
    EXPECT_FALSE(InfoMission::check(mission, 2));
    EXPECT_EQ(countsOnTheGround(pack), countsHeld(pack)) << "the ground shows what the server holds, once over";
    const std::size_t lying = lootOf(pack).size();
    // Where the loot falls is not fixed, and the loot of the pack that fought beside the scene's lies about it too:
    // the party steps onto the scene's.
    const Ref<DropItem> near = lootOf(pack).front();
    player()->draw(near->x, near->y, true);
    player()->checkDropItem();
    ASSERT_TRUE(waitUntil([&] { return requests<proto::dungeon_get_drop_item>().size() == 1; }))
        << "the party stands beside the loot";
    EXPECT_TRUE(waitUntil([&] { return lootOf(pack).size() < lying; })) << "the pick-up is taken";
}

TEST_F(StoryJourney, TheFirstBattleStopsForTheCastLessonAndGoesOnAfterTheWin) {
    enterFirstFight();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_1"; }, 30));
    const double frozenAt = WarMachine::getFrame();
    // The battle ran on until the skill had cooled down.
    const double cooledAt = TeamManager::getUnit(1)->getActiveSkill()->cd;
    EXPECT_GT(cooledAt, 0);
    EXPECT_GE(frozenAt, cooledAt);
    // The battle stands while the hint is open.
    wait(1);
    shot("story_cast_lesson");
    EXPECT_EQ(WarMachine::getFrame(), frozenAt);

    const auto battle = FRAME_dungeon_battle::instance.lock();
    const engine::Vec2 slot = centerOf(battle->getSkillSlot(1)->component("bg"));
    // The whirlwind strikes wherever it is let go, but not when it is flung.
    drag(slot, slot + engine::Vec2{-300, 200}, 0.05);
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_3"; }));
    EXPECT_EQ(WarMachine::getFrame(), frozenAt);
    Ref<GUIDE_cast> lesson;
    for (const auto& child : battle->getChildren()) lesson = lesson ? lesson : child.as<GUIDE_cast>();
    ASSERT_TRUE(lesson);
    // The spotlight is still open from the first hint: this one plays in over it in its own time.
    wait(1);
    dragSlowly(slot, battle->mapToFinger(lesson->position), "story_cast_lesson_aimed");

    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_2"; }));
    settle(); // the hint plays in before it heeds a touch
    tap(engine::Vec2{568, 320});
    // The skill was cast as aimed, and cools down again once the battle goes on.
    const auto warrior = TeamManager::getUnit(1);
    EXPECT_TRUE(waitUntil([&] { return warrior->getActiveSkill()->cd > frozenAt; }));
    awaitVictory();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_5"; }, 15));
    settle(); // the hint plays in before it heeds a touch
    tap(engine::Vec2{568, 320});
    // The battle's lesson ends there; the spoils' lesson follows at once where the loot fell within the party's reach.
    EXPECT_TRUE(waitUntil([this] {
        return std::ranges::any_of(requests<proto::guide_free_finish>(),
                                   [](const auto& finish) { return finish.guide_id == kBattleLesson; });
    })) << "the battle's lesson was not recorded as done";
    EXPECT_TRUE(storyIsOver() || HintManager::getHintID() == "free_2_1") << "a lesson of the battle is still open";
}

TEST_F(StoryJourney, AStepsScriptThatFinishesItsStepGoesOnAlsoWhenTheServerRefuses) {
    hireParty();
    standin::startTutorial(account());
    account().state<proto::guideInfo>().guide_id = kPartyHired;
    provideScript("guide_setting_out",
                  {"0 guide-finish 1040", "1 guide-finish 1040", "2 save-unit-position player done"}, "pop_lock=1");
    refuseNext<proto::guide_finish>("busy");
    standInCamp();
    ASSERT_TRUE(waitUntil([] { return DramaManager::parseTile("done") != nullptr; }));
    EXPECT_GE(requests<proto::guide_finish>().size(), 2);
    EXPECT_TRUE(waitUntil([] { return InfoGuide::getID() == kPartyHired + 10; }));
}

TEST_F(StoryJourney, TheReviveLessonIsNotBegunWhenTheBarCannotFinishIt) {
    hireParty();
    standInCamp();
    standInAbyss();
    TeamManager::getUnit(2)->die();
    ASSERT_TRUE(TeamManager::getDieHero());
    // The second quick slot is empty, and the first holds a potion.
    ASSERT_EQ(InfoQuickSlots::get(1), kPotion);
    InfoQuickSlots::set(2, 0);
    settle();
    ASSERT_EQ(InfoQuickSlots::get(2), 0);
    DramaManager::presetHintReplace({2, 1});
    play({"0 battle-guide-item free_1_1,free_1_2,free_1_3", "1 save-unit-position player done"});
    ASSERT_TRUE(waitUntil(storyIsOver));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(HintManager::opening());

    // Nor is one whose hints are missing.
    DramaManager::presetHintReplace({1, 2});
    play({"0 battle-guide-item no_such_hint", "1 save-unit-position player done"});
    ASSERT_TRUE(waitUntil(storyIsOver));
    EXPECT_EQ(completions, 2);
}

TEST_F(StoryJourney, TheCancelLessonKeepsAMissedReleaseFromTheBattle) {
    provideScript("free_first_battle",
                  {"0 check_battle 1", "0 battle-guide-cancel team,1 free_1_1,free_1_2,free_1_3",
                   "1 save-unit-position player first_fight", "1 battle-start-center first_fight"},
                  "pop_lock=1");
    setLanguage("en");
    enterFirstFight();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_1"; }, 30));
    const auto battle = FRAME_dungeon_battle::instance.lock();
    const auto warrior = TeamManager::getUnit(1);
    const double readyAt = warrior->getActiveSkill()->cd;
    const engine::Vec2 slot = centerOf(battle->getSkillSlot(1)->component("bg"));
    awaitSpotlight();

    // The keeper's words are typed out before the lesson heeds the portrait.
    ASSERT_TRUE(waitUntil([] { return POP_hint::isOver; }));
    settle();
    dragSlowly(slot, slot + engine::Vec2{-200, -150});
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_3"; }));
    awaitSpotlight();
    const engine::Vec2 cancelArea = battle->bottomUI->toScreen(battle->bottomUI->flag("flag_cancel_right").center());
    dragSlowly(slot, cancelArea, "story_cancel_lesson");
    EXPECT_TRUE(showsNoChinese());
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_1_2"; }));
    settle(); // the hint plays in before it heeds a touch
    tap(engine::Vec2{568, 320});
    const double resumedAt = WarMachine::getFrame();
    ASSERT_TRUE(waitUntil([resumedAt] { return WarMachine::getFrame() > resumedAt + 2; }));
    // Neither release cast the skill.
    EXPECT_EQ(warrior->getActiveSkill()->cd, readyAt);
}

TEST_F(StoryJourney, ACentredHintWithoutTextEndsAtATap) {
    standInCamp();
    patchSheet("hint", "free_1_5", "text", Cell(""));
    const auto ended = make<bool>(false);
    HintManager::open("free_1_5", [ended] { *ended = true; });
    settle();
    EXPECT_FALSE(*ended);
    tap(engine::Vec2{568, 320});
    EXPECT_TRUE(waitUntil([ended] { return *ended; }));
}

class StoryJourneyShapes : public ShapedJourney<StoryJourney> {};

INSTANTIATE_TEST_SUITE_P(, StoryJourneyShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

/// After a fight the view turns to the spoils, and their lesson may stand by then: its words make way for the party
/// that the moving view brings under them.
TEST_P(StoryJourneyShapes, ALessonsWordsMakeWayForThePartyThatTheViewBringsUnderThem) {
    constexpr int kSpoilsLesson = 2;
    constexpr double kLeastFigureWidth = 44;
    hireParty();
    standInCamp();
    standInAbyss();
    ASSERT_TRUE(InfoGuide::triggerFree(kSpoilsLesson, true));
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_2_1"; }));
    ASSERT_TRUE(waitUntil([] { return POP_hint::isOver; }));
    const auto words = POP_hint::shownBox();
    ASSERT_TRUE(words);
    // The view moves until the leader's feet stand in the middle of the words.
    const Ref<Map> map = Map::current.lock();
    const engine::Vec2 feet = map->mapToScreen(player()->position());
    map->setPositionOffset("test_under", words->center().x - feet.x, words->center().y - feet.y);
    wait(1);
    shot("story_words_make_way_" + suffix());
    const auto now = POP_hint::shownBox();
    ASSERT_TRUE(now);
    int seen = 0;
    for (const Ref<Hero>& hero : TeamManager::getUnits()) {
        const auto figure = hero->figureOnScreen(kLeastFigureWidth);
        if (!figure) continue;
        ++seen;
        const engine::Rect common = now->intersection(*figure);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the words at " << now->x << "," << now->y << " " << now->width << "x" << now->height << " over "
            << hero->getBattleName() << " at " << figure->x << "," << figure->y;
    }
    EXPECT_GT(seen, 0) << "the view took the party out of sight";
}
