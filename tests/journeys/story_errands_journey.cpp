// Characters' tasks and the quest board, from the ring to the reward.

#include "driver/story_fixture.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "model/kanban/info_kanban.h"
#include "model/quest/info_quest.h"
#include "model/task/info_task_quest.h"
#include "proto/quest.h"
#include "runtime/global.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"

namespace {

constexpr int kGold = 100100;
constexpr int kBoard = 10003;
constexpr int kGatekeeper = 10051;
constexpr int kLily = 10052;

class StoryJourneyErrands : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        global.ignore = true;
    }

    // Reads the character's own record of effects rather than the picture on the screen.
    static bool hasMark(int npcID, const char* mark) { return Npc::getInstance(npcID)->last_effects.contains(mark); }
    std::int64_t gold() { return standin::held(account(), kGold); }

    void talkTo(int npcID) {
        walkUpTo(npcID);
        // One who strolls may have left her place.
        const auto character = Npc::getInstance(npcID);
        // Stopped before the coordinates are read; otherwise the path could end where the
        // character no longer stands.
        character->stopPatrol();
        player()->goPath(MapUtils::getPathClose(character->x, character->y), true);
        wait(2);
        tap("frame_dungeon.nav_task.button_1");
        readDialog();
        settle();
    }

    void openBoard() {
        walkUpTo(kBoard);
        tap("frame_dungeon.nav_kanban.button_1");
        settle();
    }

    /// Reports every pack as beaten, without the fights.
    void clearRun() {
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            InfoDungeon::finishMonster(pack->index);
            frames(3);
        }
        // A failed assertion leaves only this helper: the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(InfoDungeon::isPassed().isPassed);
        wait(5);
    }
};

TEST_F(StoryJourneyErrands, ATaskIsTakenClearedAndHandedIn) {
    standInCamp();
    talkTo(kGatekeeper);
    // The mark follows the task: quest_2_2 while it can be taken, quest_2_1 once its run is
    // cleared, none right after the reward, then quest_3_2 for the next task.
    EXPECT_TRUE(hasMark(kGatekeeper, "quest_2_2"));
    EXPECT_EQ(text("frame_task_start.flag_name"), "【守门人】门下的动静");
    // This task cannot be refused, unlike the favour in the next test.
    EXPECT_FALSE(isShown("frame_task_start.bt_reject"));
    shot("story_task_start");
    tap("frame_task_start.bt_enter_1");
    awaitParty();

    tap("frame_dungeon.exitUI.bt_quest");
    settle();
    EXPECT_TRUE(isShown("frame_task.bt_exit"));
    // While packs are left the window offers only the way out; its finish button is used after
    // clearRun.
    EXPECT_FALSE(isShown("frame_task.bt_finish"));
    tap("frame_task.close_pb");
    clearRun();
    tap("frame_dungeon.exitUI.bt_quest_finish");
    tap("frame_task.bt_finish");
    awaitParty();

    walkUpTo(kGatekeeper);
    EXPECT_TRUE(hasMark(kGatekeeper, "quest_2_1"));
    // Read after the run, so that nothing gained there is mistaken for the task's 300.
    const auto before = gold();
    talkTo(kGatekeeper);
    EXPECT_TRUE(showsText("任务完成"));
    EXPECT_EQ(gold(), before + 300);
    // The next task has been pushed, and waits for the next map.
    EXPECT_TRUE(Npc::getInstance(kGatekeeper)->last_effects.empty());
    EXPECT_FALSE(InfoTaskQuest::getDataForNPC(kGatekeeper));
    // Takes over the pushed task without a real change of map; just before, the gatekeeper still
    // had none to offer.
    InfoTaskQuest::snapshotReset();
    EXPECT_TRUE(hasMark(kGatekeeper, "quest_3_2"));
}

TEST_F(StoryJourneyErrands, AFavourCanBeDeclined) {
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

TEST_F(StoryJourneyErrands, ABoardQuestIsFinishedAndItsTargetClaimed) {
    standInCamp();
    openBoard();
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "6");
    // Before the target is reached a tap only shows its reward; the same tap at the end of the
    // test claims it.
    tap("frame_kanban.target[1].bg");
    settle();
    EXPECT_TRUE(showsText("看板奖励"));
    tapOutside();
    settle();
    InfoDungeon::enter(InfoDungeon::TYPE::QUEST, {.id = *InfoQuest::getDungeonQuests(1).at(0)->id},
                       [] { DungeonScene::enterDungeon(); });
    awaitParty();
    clearRun();

    const auto before = gold();
    tap("frame_dungeon.exitUI.bt_quest_finish");
    settle();
    shot("story_quest");
    tap("frame_quest.bt_finish");
    wait(2);
    EXPECT_EQ(gold(), before + 150);
    tapOutside();
    awaitParty();

    openBoard();
    // One finished quest has used one of the six points. The single red dot belongs to the target
    // now reached, and claiming it brings the count to 0.
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "5");
    EXPECT_TRUE(isShown("frame_kanban.flag_list[1].already"));
    EXPECT_EQ(InfoKanban::countRedot(), 1);
    shot("story_board");
    tap("frame_kanban.target[1].bg");
    settle();
    EXPECT_TRUE(showsText("获得奖励"));
    EXPECT_EQ(InfoKanban::countRedot(), 0);
}

TEST_F(StoryJourneyErrands, AClaimAnsweredAfterTheBoardHasClosedOpensNoReward) {
    standInCamp();
    account().state<proto::kanbanInfo>().points = 1;
    // The point was written into the server's state only; the push is what tells the game that the
    // first target can be claimed.
    account().push(proto::kanban_sync{account().state<proto::kanbanInfo>()});
    openBoard();
    constexpr int kFirstTargetsPotion = 300101;
    const auto before = standin::held(account(), kFirstTargetsPotion);
    // The answer is held back so that the Back key closes the board first. The claim still counts,
    // hence two more potions, but its reward window must not open any more.
    answerLater<proto::kanban_get_target_reward>(1);
    tap("frame_kanban.target[1].bg");
    pressKey(engine::Key::Back);
    wait(2);
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(standin::held(account(), kFirstTargetsPotion), before + 2);
    EXPECT_FALSE(showsText("获得奖励"));
}

TEST_F(StoryJourneyErrands, TheBoardRunsOutOfPointsAndRefreshesAndIsRenewedByTheNextDay) {
    setLanguage("en");
    standInCamp();
    // This counts points spent, so 6 leaves none. Nothing is pushed: the game's copy is emptied
    // below, and the board has to get the new count when it opens.
    account().state<proto::kanbanInfo>().act_count = 6;
    InfoKanban::clear();
    InfoKanban::sync({});
    EXPECT_FALSE(InfoKanban::getData());
    openBoard();
    tap("frame_kanban.flag_list[1].bg");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"No action points left"});

    // Remembered before the refreshes, since its absence afterwards shows that the offer was
    // replaced.
    const auto first = InfoQuest::getDungeonQuests(1).at(0);
    const auto before = gold();
    for (int taps = 0; taps < 3; ++taps) {
        tap("frame_kanban.bt_refresh");
        settle();
    }
    // Only the sum of the three refreshes is checked, not the price of each.
    EXPECT_EQ(gold(), before - 400);
    EXPECT_FALSE(InfoQuest::getInfo(first->id));
    EXPECT_EQ(text("frame_kanban.flag_refresh_cost"), "No refreshes left");
    EXPECT_TRUE(showsNoChinese());
    shot("story_board_en");

    // The renewal falls due in two seconds and the wait passes it. The pushed state still has all
    // six points spent, so a 6 on the board can only come from the renewal.
    account().state<proto::kanbanInfo>().refresh_time = server().now() + 2;
    account().push(proto::kanban_sync{account().state<proto::kanbanInfo>()});
    wait(5);
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "6");
}

}
