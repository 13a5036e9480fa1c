// The quest board: its quests, targets, points and refreshes, from the ring to the reward.

#include "driver/story_fixture.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/kanban/info_kanban.h"
#include "model/quest/info_quest.h"
#include "proto/quest.h"
#include "runtime/global.h"
#include "standin/item.h"
#include "view/dungeon/dungeon_scene.h"

namespace {

constexpr int kGold = 100100;
constexpr int kBoard = 10003;

class KanbanJourney : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        global.ignore = true;
    }

    std::int64_t gold() { return standin::held(account(), kGold); }

    void openBoard() {
        walkUpTo(kBoard);
        tap("frame_dungeon.nav_kanban.button_1");
        settle();
    }
};

TEST_F(KanbanJourney, ABoardQuestIsFinishedAndItsTargetClaimed) {
    standInCamp();
    openBoard();
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "6");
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
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "5");
    EXPECT_TRUE(isShown("frame_kanban.flag_list[1].already"));
    EXPECT_EQ(InfoKanban::countRedot(), 1);
    shot("story_board");
    tap("frame_kanban.target[1].bg");
    settle();
    EXPECT_TRUE(showsText("获得奖励"));
    EXPECT_EQ(InfoKanban::countRedot(), 0);
}

TEST_F(KanbanJourney, AClaimAnsweredAfterTheBoardHasClosedOpensNoReward) {
    standInCamp();
    account().state<proto::kanbanInfo>().points = 1;
    account().push(proto::kanban_sync{account().state<proto::kanbanInfo>()});
    openBoard();
    constexpr int kFirstTargetsPotion = 300101;
    const auto before = standin::held(account(), kFirstTargetsPotion);
    answerLater<proto::kanban_get_target_reward>(1);
    tap("frame_kanban.target[1].bg");
    pressKey(engine::Key::Back);
    wait(2);
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(standin::held(account(), kFirstTargetsPotion), before + 2);
    EXPECT_FALSE(showsText("获得奖励"));
}

TEST_F(KanbanJourney, TheBoardRunsOutOfPointsAndRefreshesAndIsRenewedByTheNextDay) {
    setLanguage("en");
    standInCamp();
    account().state<proto::kanbanInfo>().act_count = 6;
    InfoKanban::clear();
    InfoKanban::sync({});
    EXPECT_FALSE(InfoKanban::getData());
    openBoard();
    tap("frame_kanban.flag_list[1].bg");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"No action points left"});

    const auto first = InfoQuest::getDungeonQuests(1).at(0);
    const auto before = gold();
    for (int taps = 0; taps < 3; ++taps) {
        tap("frame_kanban.bt_refresh");
        settle();
    }
    EXPECT_EQ(gold(), before - 400);
    EXPECT_FALSE(InfoQuest::getInfo(first->id));
    EXPECT_EQ(text("frame_kanban.flag_refresh_cost"), "No refreshes left");
    EXPECT_TRUE(showsNoChinese());
    shot("story_board_en");

    account().state<proto::kanbanInfo>().refresh_time = server().now() + 2;
    account().push(proto::kanban_sync{account().state<proto::kanbanInfo>()});
    wait(5);
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "6");
}

}
