// Characters' tasks, from the ring to the reward.

#include "driver/ring_geometry.h"
#include "driver/shaped_journey.h"
#include "driver/story_fixture.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/task/info_task_quest.h"
#include "runtime/global.h"
#include "standin/item.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "view/ring/nav_base.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace {

constexpr int kGold = 100100;
constexpr int kGatekeeper = 10051;
constexpr int kLily = 10052;

class TaskJourney : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        global.ignore = true;
    }

    static bool hasMark(int npcID, const char* mark) { return Npc::getInstance(npcID)->last_effects.contains(mark); }
    std::int64_t gold() { return standin::held(account(), kGold); }

    void talkTo(int npcID) {
        walkUpTo(npcID);
        // One who strolls may have left her place.
        const auto character = Npc::getInstance(npcID);
        character->stopPatrol();
        player()->goPath(MapUtils::getPathClose(character->x, character->y), true);
        ASSERT_TRUE(waitUntil([] { return !player()->moving; }));
        tap("frame_dungeon.nav_task.button_1");
        readDialog();
        settle();
    }
};

TEST_F(TaskJourney, ATaskIsTakenClearedAndHandedIn) {
    standInCamp();
    talkTo(kGatekeeper);
    EXPECT_TRUE(hasMark(kGatekeeper, "quest_2_2"));
    EXPECT_EQ(text("frame_task_start.flag_name"), "【守门人】门下的动静");
    EXPECT_FALSE(isShown("frame_task_start.bt_reject"));
    shot("story_task_start");
    tap("frame_task_start.bt_enter_1");
    awaitParty();

    tap("frame_dungeon.exitUI.bt_quest");
    settle();
    EXPECT_TRUE(isShown("frame_task.bt_exit"));
    EXPECT_FALSE(isShown("frame_task.bt_finish"));
    tap("frame_task.close_pb");
    clearRun();
    tap("frame_dungeon.exitUI.bt_quest_finish");
    tap("frame_task.bt_finish");
    awaitParty();

    walkUpTo(kGatekeeper);
    EXPECT_TRUE(hasMark(kGatekeeper, "quest_2_1"));
    const auto before = gold();
    talkTo(kGatekeeper);
    EXPECT_TRUE(showsText("任务完成"));
    EXPECT_EQ(gold(), before + 300);
    // The next task has been pushed, and waits for the next map.
    EXPECT_TRUE(Npc::getInstance(kGatekeeper)->last_effects.empty());
    EXPECT_FALSE(InfoTaskQuest::getDataForNPC(kGatekeeper));
    InfoTaskQuest::snapshotReset();
    EXPECT_TRUE(hasMark(kGatekeeper, "quest_3_2"));
}

/// A window's shape, and whether the live activities run, whose banner stands under the column's row of offers.
struct MirrorCase {
    Shape shape;
    bool banner;
};

std::string nameOf(const testing::TestParamInfo<MirrorCase>& info) {
    return fmt::format("{}{}", nameOf(testing::TestParamInfo<Shape>{info.param.shape, 0}),
                       info.param.banner ? "_banner" : "");
}

class TaskJourneyNarrow : public TaskJourney, public testing::WithParamInterface<MirrorCase> {
protected:
    void SetUp() override {
        TaskJourney::SetUp();
        const MirrorCase shown = GetParam();
        serverOptions.liveEvents = shown.banner;
        if (shown.shape.isWindow) {
            setWindowSize(shown.shape.width, shown.shape.height);
        } else {
            setViewSize(shown.shape.width, shown.shape.height);
        }
    }
};
INSTANTIATE_TEST_SUITE_P(, TaskJourneyNarrow,
                         testing::Values(MirrorCase{{720, 640}, false}, MirrorCase{{960, 640}, false},
                                         MirrorCase{{960, 640}, true}, MirrorCase{{1136, 640}, true},
                                         MirrorCase{{1422, 640}, true}, MirrorCase{{720, 720, true}, true}),
                         nameOf);

/// At a narrow view the gatekeeper's task ring stood on the mirror beside him, and with the activities' banner shown
/// at 960 it had no room between the banner and the mirror's rim: its button keeps off the mirror's picture, stands
/// whole in the view clear of the HUD and the party, and takes the tap that opens the task.
TEST_P(TaskJourneyNarrow, TheGatekeepersTaskRingLeavesTheMirrorInSight) {
    constexpr int kMirror = 10007;
    standInCamp();
    walkUpTo(kGatekeeper);
    settle();
    shot(fmt::format("story_task_ring_{}", nameOf({GetParam(), 0})));
    if (GetParam().banner) ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the activities' banner";
    const Ref<engine::Node> button = find("frame_dungeon.nav_task.button_1");
    ASSERT_TRUE(button);
    const engine::Rect face = button->getScreenBox();
    const auto where = [&] {
        return fmt::format("the task's button at {},{} {}x{}", face.x, face.y, face.width, face.height);
    };
    const std::optional<engine::Rect> mirror = Npc::getInstance(kMirror)->figureOnScreen(0);
    ASSERT_TRUE(mirror);
    EXPECT_FALSE(testing_geometry::diamondOverlaps(face, *mirror))
        << where() << " over the mirror at " << mirror->x << "," << mirror->y << " " << mirror->width << "x"
        << mirror->height;
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(face.x >= 0 && face.y >= 0 && face.right() <= view.width && face.top() <= view.height)
        << where() << " leaves the view";
    for (const engine::Rect& part : MapHud::shownArea().parts) {
        EXPECT_FALSE(testing_geometry::diamondOverlaps(face, part))
            << where() << " over a part at " << part.x << "," << part.y << " " << part.width << "x" << part.height;
    }
    for (const auto& hero : TeamManager::getTeam()) {
        const engine::Vec2 feet = hero->getParent()->toScreen(hero->getPosition());
        EXPECT_FALSE(face.contains(feet)) << where() << " over a hero at " << feet.x << "," << feet.y;
    }
    tap("frame_dungeon.nav_task.button_1");
    readDialog();
    settle();
    EXPECT_EQ(topPopUp(), "frame_task_start");
}

/// Walking up behind a character who has a task, the player's own name plate does not hide the mark: the mark stands
/// above the plate while the plate would cover it, and back in its place once the player has gone by.
TEST_F(TaskJourney, AMarkStandsClearOfThePlayersOwnPlate) {
    standInCamp();
    walkUpTo(kGatekeeper);
    const Ref<Npc> gatekeeper = Npc::getInstance(kGatekeeper);
    gatekeeper->stopPatrol();
    ASSERT_TRUE(hasMark(kGatekeeper, "quest_2_2"));
    ASSERT_TRUE(player()->titleLabel);
    const auto& mark = gatekeeper->last_effects.at("quest_2_2");
    const auto meets = [&] {
        const engine::Rect common = engine::drawnBox(*mark.clip).intersection(player()->titleLabel->getScreenBox());
        return common.width > 0 && common.height > 0;
    };
    int crossings = 0;
    // The leader steps up to the character from in front, through its place, and on behind it; the camera follows.
    for (double step = -40; step <= 40; step += 4) {
        player()->draw(gatekeeper->x, gatekeeper->y + step, true);
        frames(2);
        if (mark.rise > 0 || meets()) ++crossings;
        if (crossings == 1) shot("task_mark_over_plate");
        EXPECT_FALSE(meets()) << "the plate covers the mark with the leader " << step << " from the character";
    }
    EXPECT_GT(crossings, 0) << "the plate never came across the mark";
    // Where the leader has gone on to, out from under the character; straight before him the plate, risen over his
    // face, still reaches the mark, which stays over it, and it settles as soon as the leader steps aside.
    struct Away {
        double across, along;
        bool isClear;
    };
    for (const Away away : {Away{200, 200, false}, Away{200, -200, true}, Away{200, 200, false}, Away{-200, 200, true},
                            Away{400, 400, true}}) {
        player()->draw(gatekeeper->x + away.across, gatekeeper->y + away.along, true);
        frames(2);
        const std::string where = fmt::format("the leader {},{} from the character", away.across, away.along);
        EXPECT_FALSE(meets()) << "the plate covers the mark with " << where;
        if (away.isClear) EXPECT_EQ(mark.rise, 0) << "the mark is not back in its place with " << where;
    }
}

/// Before the first area's boss, the goal under the heroes' heads, "Abyss layer 4", walks the party to the gate when
/// its words are tapped, as a task's head walks it to its character; it led nowhere. A tap on its icon still slides it
/// aside.
TEST_F(TaskJourney, TheNextLayersGoalLeadsThePartyToTheGate) {
    constexpr int kTheGate = 10004;
    serverOptions.beforeFirstBoss = true;
    setLanguage("en");
    standInCamp();
    settle();
    const std::string chip = "frame_dungeon.headUI.com_abyss_preview";
    ASSERT_TRUE(isShown(chip));
    EXPECT_EQ(text(chip + ".flag_text"), "Abyss layer 4\nFell the stone giant");
    const auto gatesRing = [] {
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        return ring && ring->npc == Npc::getInstance(kTheGate);
    };
    ASSERT_FALSE(gatesRing()) << "the party starts at the gate";
    tap(chip + ".flag_text");
    EXPECT_TRUE(waitUntil([] { return Player::current->moving; }, 1)) << "the party does not set off";
    EXPECT_TRUE(waitUntil([&] { return !Player::current->moving && gatesRing(); }, 30))
        << "the party is not at the gate";
    settle();
    shot("task_goal_at_the_gate");

    const double shownAt = find(chip)->getScreenBox().x;
    tap(chip + ".icon_bg");
    settle();
    EXPECT_LT(find(chip)->getScreenBox().x, shownAt) << "the goal did not slide aside";
    EXPECT_FALSE(Player::current->moving);
}

TEST_F(TaskJourney, AFavourCanBeDeclined) {
    setLanguage("en");
    standInCamp();
    talkTo(kLily);
    EXPECT_TRUE(showsNoChinese());
    shot("story_task_start_en");
    tap("frame_task_start.bt_reject");
    settle();
    EXPECT_EQ(topPopUp(), "");
    EXPECT_FALSE(hasMark(kLily, "quest_1_2"));
    EXPECT_EQ(InfoTaskQuest::getList().size(), 1);
}

}
