// Characters' tasks, from the ring to the reward.

#include "driver/story_fixture.h"
#include "engine/drawn_box.h"
#include "model/task/info_task_quest.h"
#include "runtime/global.h"
#include "standin/item.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"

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

class TaskJourneyNarrow : public TaskJourney, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(, TaskJourneyNarrow, testing::Values(720, 960));

/// At a narrow view the gatekeeper's task ring stood on the mirror beside him: its button keeps off the mirror's
/// picture at either width, 720 where it once covered the mirror and 960 where its tip reached the picture's top.
TEST_P(TaskJourneyNarrow, TheGatekeepersTaskRingLeavesTheMirrorInSight) {
    constexpr int kMirror = 10007;
    setViewSize(GetParam(), 640);
    standInCamp();
    walkUpTo(kGatekeeper);
    settle();
    shot(fmt::format("story_task_ring_narrow_{}", GetParam()));
    const Ref<engine::Node> button = find("frame_dungeon.nav_task.button_1");
    ASSERT_TRUE(button);
    const engine::Rect face = button->getScreenBox();
    const std::optional<engine::Rect> mirror = Npc::getInstance(kMirror)->figureOnScreen(0);
    ASSERT_TRUE(mirror);
    // The button's face is a diamond that touches the middle of each side of its box.
    const engine::Vec2 centre = face.center();
    const double nearestX = std::clamp(centre.x, mirror->x, mirror->right());
    const double nearestY = std::clamp(centre.y, mirror->y, mirror->top());
    EXPECT_GE(std::abs(nearestX - centre.x) / (face.width / 2) + std::abs(nearestY - centre.y) / (face.height / 2), 1)
        << "the task's button at " << face.x << "," << face.y << " " << face.width << "x" << face.height
        << " over the mirror at " << mirror->x << "," << mirror->y << " " << mirror->width << "x" << mirror->height;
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
    player()->draw(gatekeeper->x + 200, gatekeeper->y + 200, true);
    frames(2);
    EXPECT_EQ(mark.rise, 0) << "the mark is back in its place";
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
