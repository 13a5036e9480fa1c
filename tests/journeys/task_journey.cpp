// Characters' tasks, from the ring to the reward.

#include "driver/story_fixture.h"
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
