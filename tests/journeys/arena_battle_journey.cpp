// The arena's fights played from the camp: the pre-battle pop-up, the fight in the arena scene with its HUD, the report
// sent once, the result, the way out after a refused report, and the replay of the fight at both speeds.

#include "driver/game_fixture.h"
#include "model/arena/info_arena.h"
#include "model/building/building_tag.h"
#include "model/drop/reward_info.h"
#include "proto/arena.h"
#include "proto/user.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "ui/list.h"
#include "ui/transition.h"
#include "ui/ui_component.h"
#include "view/arena/arena_scene.h"
#include "view/arena/frame_arena_battle.h"
#include "world/battle/arena_fight.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_testing.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <optional>
#include <string>

namespace {

constexpr int kArenaNpc = 10033;
/// A fight between two teams of three takes some twenty seconds of the battle's clock.
constexpr double kFightSeconds = 120;

class ArenaJourneyBattle : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
        hireParty(10);
        standin::reachLayer(account(), 10, 1);
        account().state<proto::userInfo>().nickname = "Ada";
        standInCamp();
    }

    /// From the camp to the first opponent's pre-battle pop-up.
    void takeOnFirstOpponent() {
        walkUpTo(kArenaNpc);
        tap("frame_dungeon.nav_arena.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_arena");
        const auto list = find("frame_arena.flag_list").as<List>();
        tap(list->getCellUI(1)->component("bt_start"));
        ASSERT_TRUE(waitUntil([] { return ArenaScene::running() != nullptr; }));
        settle();
        ASSERT_EQ(topPopUp(), "frame_arena_prepare");
    }

    static bool isFightOver() {
        const Ref<ArenaScene> scene = ArenaScene::running();
        return scene && scene->isOver();
    }

    void awaitResult(const std::vector<std::string>& layouts) {
        ASSERT_TRUE(waitUntil([&] { return std::ranges::find(layouts, topPopUp()) != layouts.end(); }, kFightSeconds));
    }

    /// The number on a skill slot of the fight's HUD, in seconds of cooldown; absent while it shows none.
    std::optional<double> shownCooldown(int place) const {
        const std::string number = text(fmt::format("frame_dungeon_battle.skillSlots[{}].flag_cd", place));
        if (number.empty()) return std::nullopt;
        return std::stod(number);
    }
};

TEST_F(ArenaJourneyBattle, AFightIsReportedOnceAndItsReplayEndsAlikeAtBothSpeeds) {
    takeOnFirstOpponent();
    // The pack's heroes each have one form: the pop-up promises no switch that every tap would refuse.
    EXPECT_EQ(text("frame_arena_prepare.flag_hint"), "技能均会自动施放");
    shot("arena_prepare_fight");
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    wait(3); // a moment of the fight, for its picture
    shot("arena_battle_hud");

    ASSERT_TRUE(waitUntil(isFightOver, kFightSeconds));
    const int endFrame = WarMachine::preFrame();
    EXPECT_FALSE(WarMachine::event_on());
    EXPECT_FALSE(WarMachine::log_on()) << "the battle's record ends with the fight, not with a later replay";
    // In the 2 seconds before the result, the exit records and reports nothing.
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    awaitResult({"frame_arena_win", "frame_arena_lose"});
    const bool isWin = topPopUp() == "frame_arena_win";
    EXPECT_EQ(requests<proto::arena_battle_over>().size(), 1U);
    const auto inputs = ArenaInputs::decode(*requests<proto::arena_battle_over>().at(0).skill_record);
    EXPECT_EQ(std::ranges::count_if(inputs, &ArenaInput::retreat), 0) << "no retreat after the end";
    EXPECT_EQ(requests<proto::arena_battle_over>().at(0).is_win, isWin ? 1 : 0);
    shot("arena_result");
    tap(topPopUp() + ".bt_exit");
    ASSERT_TRUE(waitUntil([] { return ArenaScene::running() == nullptr; }));
    settle();

    for (const bool fast : {false, true}) {
        UserCookie::set("arena_speedup", fast ? Value(true) : Value(), true);
        std::optional<std::int64_t> replayID;
        InfoArena::getReplayList([&](const proto::arena_replay_list::Reply& reply) {
            if (!reply.list->empty()) replayID = *reply.list->at(0).id;
        });
        settle();
        ASSERT_TRUE(replayID.has_value());
        InfoArena::replayStart(*replayID);
        ASSERT_TRUE(waitUntil(isFightOver, kFightSeconds));
        EXPECT_EQ(WarMachine::preFrame(), endFrame) << (fast ? "sped up" : "at its pace");
        awaitResult({"frame_arena_win_s", "frame_arena_lose_s"});
        EXPECT_EQ(topPopUp() == "frame_arena_win_s", isWin) << (fast ? "sped up" : "at its pace");
        tap(topPopUp() + ".bt_exit");
        ASSERT_TRUE(waitUntil([] { return ArenaScene::running() == nullptr; }));
        settle();
    }
    EXPECT_EQ(requests<proto::arena_replay>().size(), 1U) << "the second replay comes from the cache";
    EXPECT_EQ(requests<proto::arena_battle_over>().size(), 1U) << "a replay reports nothing";
}

TEST_F(ArenaJourneyBattle, GivingUpRecordsOneRetreatAndARefusedReportLeavesAtOnceAndIsSettledOnce) {
    takeOnFirstOpponent();
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() > 60; }));
    refuseNext<proto::arena_battle_over>("arena_busy");

    tap("frame_dungeon_battle.arenaUI.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    shot("arena_quit_question");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil(isFightOver));
    settle();
    ASSERT_EQ(requests<proto::arena_battle_over>().size(), 1U);
    const auto inputs = ArenaInputs::decode(*requests<proto::arena_battle_over>().at(0).skill_record);
    EXPECT_EQ(std::ranges::count_if(inputs, &ArenaInput::retreat), 1);
    EXPECT_EQ(requests<proto::arena_battle_over>().at(0).is_win, 0);

    // The report was refused: the exit goes to the camp at once, without a question, and reports nothing more.
    takeToasts();
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    ASSERT_TRUE(waitUntil([] { return ArenaScene::running() == nullptr; }));
    settle();
    EXPECT_EQ(requests<proto::arena_battle_over>().size(), 1U);
    // The camp's entry settles the open fight as a loss, once.
    EXPECT_EQ(requests<proto::arena_battle_over_check>().size(), 1U);
    EXPECT_EQ(topPopUp(), "frame_arena_lose");
    tap("frame_arena_lose.bt_exit");
    settle();
    EXPECT_EQ(InfoArena::getData()->battle_index_start, InfoArena::getData()->battle_index_over);
}

TEST_F(ArenaJourneyBattle, AReportLostWithTheLineLeavesAtOnceAndIsSettledInTheCamp) {
    takeOnFirstOpponent();
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() > 60; }));
    cutBefore<proto::arena_battle_over>();
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    settle();
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil(isFightOver));
    // The line comes back; the report that went down with it never hears an answer.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn" || isShown("pop_conn.conn_pb"); }, 10));
    if (isShown("pop_conn.conn_pb")) tap("pop_conn.conn_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() != "pop_conn"; }, 30));
    settle();
    EXPECT_EQ(account().state<proto::arenaPlayer>().open, 1) << "the server never heard the report";

    // The exit goes to the camp at once, whose entry settles the fight as a loss, once.
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    ASSERT_TRUE(waitUntil([] { return ArenaScene::running() == nullptr; }, 10));
    settle();
    EXPECT_EQ(requests<proto::arena_battle_over_check>().size(), 1U);
    EXPECT_EQ(topPopUp(), "frame_arena_lose");
    EXPECT_NE(account().state<proto::arenaPlayer>().open, 1);
}

TEST_F(ArenaJourneyBattle, AReplaysExitLeavesForTheCampAtOnceWithoutAQuestionOrAResult) {
    takeOnFirstOpponent();
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() > 60; }));
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    settle();
    tap("pop_notice.confirm_pb_1");
    awaitResult({"frame_arena_lose"});
    tap("frame_arena_lose.bt_exit");
    ASSERT_TRUE(waitUntil([] { return ArenaScene::running() == nullptr; }));
    settle();

    std::optional<std::int64_t> replayID;
    InfoArena::getReplayList([&](const proto::arena_replay_list::Reply& reply) {
        if (!reply.list->empty()) replayID = *reply.list->at(0).id;
    });
    settle();
    ASSERT_TRUE(replayID.has_value());
    InfoArena::replayStart(*replayID);
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() > 30; }));
    const auto exit = find("frame_dungeon_battle.arenaUI.bt_exit").as<UIComponent>();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->tapGroupName, "") << "a replay's exit gives no tap feedback";
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    EXPECT_NE(topPopUp(), "pop_notice");
    ASSERT_TRUE(waitUntil([] { return ArenaScene::running() == nullptr; }));
    EXPECT_EQ(requests<proto::arena_battle_over>().size(), 1U) << "the replay reports nothing";
}

TEST_F(ArenaJourneyBattle, OnceTheFightStopsTheSkillSlotsStopCountingDown) {
    takeOnFirstOpponent();
    tap("frame_arena_prepare.bt_start");
    // Give up while a hero's skill has seconds of cooldown left.
    const auto isCooling = [this] {
        for (int place = 1; place <= GameConfig::hero_team_num; ++place) {
            if (shownCooldown(place).value_or(0) >= 2) return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(isCooling, kFightSeconds));
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(isFightOver());
    wait(1); // a second in which a slot that still counted down would show it
    for (int place = 1; place <= GameConfig::hero_team_num; ++place) {
        EXPECT_EQ(shownCooldown(place), std::nullopt) << "slot " << place;
        EXPECT_TRUE(isShown(fmt::format("frame_dungeon_battle.skillSlots[{}]", place))) << "its icon stays";
    }
}

/// A fight runs until one side has fallen, however long that takes.
TEST_F(ArenaJourneyBattle, AFightGoesOnPastAnyTimeLimit) {
    takeOnFirstOpponent();
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() > 60; }));
    // Beyond the time that the game's constants give a fight, on the server's clock and on the battle's.
    const int past = GameConfig::arena_battle_time + 60;
    Time::setServerTime(Time::now() + past, Time::getTimezoneOffset());
    WarMachine::testing::set({.frame = WarMachine::frame() + past * 60});
    wait(2); // two seconds past the limit, in which a limit would end the fight
    EXPECT_TRUE(WarMachine::on()) << "the fight goes on";
    EXPECT_FALSE(isFightOver());
    EXPECT_TRUE(requests<proto::arena_battle_over>().empty());

    ASSERT_TRUE(waitUntil(isFightOver, kFightSeconds));
    awaitResult({"frame_arena_win", "frame_arena_lose"});
    ASSERT_EQ(requests<proto::arena_battle_over>().size(), 1U);
    const auto inputs = ArenaInputs::decode(*requests<proto::arena_battle_over>().at(0).skill_record);
    EXPECT_EQ(std::ranges::count_if(inputs, &ArenaInput::retreat), 0) << "it ended by a side's fall";
}

TEST_F(ArenaJourneyBattle, TheFightsScreensInEnglish) {
    setLanguage("en");
    takeOnFirstOpponent();
    EXPECT_EQ(Transition::getTitle().title, "The Arena") << "the curtain names the map in the player's language";
    shot("arena_prepare_fight_en");
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() > 60; }));
    shot("arena_battle_hud_en");
    tap("frame_dungeon_battle.arenaUI.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    shot("arena_quit_question_en");
    tap("pop_notice.confirm_pb_1");
    awaitResult({"frame_arena_lose"});
    // A loss gives its own reward, which the result lists.
    EXPECT_FALSE(isShown("frame_arena_lose.label_less"));
    EXPECT_EQ(text("frame_arena_lose.label_reward"), "Rewards");
    EXPECT_FALSE(find("frame_arena_lose.flag_reward").as<ListOf<rewardInfo>>()->items().empty());
    shot("arena_result_en");
}

}
