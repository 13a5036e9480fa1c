// The arena's screens played by touch from the camp: the opponents, the ranking, the rules and the replays, the
// daily target, the results and the season's pop-ups.

#include "driver/game_fixture.h"
#include "model/arena/info_arena.h"
#include "model/building/building_tag.h"
#include "proto/arena.h"
#include "proto/user.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/login.h"
#include "ui/list.h"
#include "view/arena/frame_arena.h"

#include <gmock/gmock.h>

namespace {

constexpr int kArenaNpc = 10033;

class ArenaJourney : public GameFixture {
protected:
    /// The arena built, and a party that can fight.
    void prepareArena(int level = 10) {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
        hireParty(level);
        standin::reachLayer(account(), level, 1);
        account().state<proto::userInfo>().nickname = "Ada";
    }

    /// Walks to the arena and opens it from its ring.
    void openArena() {
        walkUpTo(kArenaNpc);
        tap("frame_dungeon.nav_arena.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_arena");
    }

    void playMainScreen(const std::string& suffix);

    /// Other players on the ladder, each with a team and points below the last one's.
    void fillLadder(int players) {
        for (int n = 1; n <= players; ++n) {
            standin::Account& other = standin::channelAccount(server(), "rival" + std::to_string(n));
            hireParty(other, 5);
            other.state<proto::userInfo>().nickname = "Rival " + std::to_string(n);
            other.state<proto::arenaInfo>().points = 1500 - 40 * n;
        }
    }

    /// The start ranks of the pages asked for so far, in order.
    std::vector<std::int64_t> pagesAsked() {
        std::vector<std::int64_t> starts;
        for (const auto& request : requests<proto::arena_ranking>()) starts.push_back(*request.start_index);
        return starts;
    }

    bool cellShown(int rank) {
        const auto list = find("frame_arena_ranking.flag_list").as<List>();
        const auto cell = list->getCellUI(rank);
        return cell && cell->isVisible() && cell->getOpacity() == 255;
    }

    /// Drags the ranking's list by one screen, up (to later ranks) or down.
    void scrollRanking(bool toLater) {
        const auto list = find("frame_arena_ranking.flag_list");
        const engine::Vec2 middle = centerOf(list);
        const engine::Vec2 step{0, 150};
        drag(toLater ? middle - step : middle + step, toLater ? middle + step : middle - step, 0.4);
        settle();
    }
};

void ArenaJourney::playMainScreen(const std::string& suffix) {
    prepareArena();
    standInCamp();
    openArena();
    shot("arena_main" + suffix);
    EXPECT_EQ(requests<proto::arena_opp_list>().size(), 1u);

    tap("frame_arena.bt_rule");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_rule");
    shot("arena_rule" + suffix);
    tapOutside();
    settle();

    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_ranking");
    shot("arena_ranking" + suffix);
}

TEST_F(ArenaJourney, TheMainScreenShowsTheOpponentsAndLeadsToTheRulesAndTheRanking) {
    playMainScreen("");
}

TEST_F(ArenaJourney, TheRankingLoadsItsPagesAsTheyComeIntoViewAndOpensAPlayersCard) {
    prepareArena();
    account().state<proto::arenaInfo>().points = 1600;
    fillLadder(11);
    standInCamp();
    openArena();
    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    EXPECT_TRUE(showsText("我的排名 1"));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1));
    shot("arena_ranking_top");

    for (int drags = 0; drags < 4; ++drags) scrollRanking(true);
    ASSERT_TRUE(waitUntil([&] { return cellShown(12); }, 2));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1, 6, 11));
    shot("arena_ranking_bottom");

    // Within the minute the pages are kept.
    for (int drags = 0; drags < 4; ++drags) scrollRanking(false);
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1, 6, 11));

    tap("frame_arena_ranking.flag_list[2].flag_name");
    settle();
    EXPECT_TRUE(isShown("pop_user_info"));
    shot("arena_ranking_card");
}

TEST_F(ArenaJourney, ARefusedRankingPageStaysHiddenAndIsAskedForAgainOnlyAfterAPause) {
    prepareArena();
    fillLadder(3);
    standInCamp();
    openArena();
    refuseNext<proto::arena_ranking>("arena_rank_deep");
    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    takeToasts();
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1));
    // The cells keep asking the model on every eleventh frame; the model holds the page back for its pause.
    wait(InfoArena::kRankingRetrySeconds - 1);
    EXPECT_FALSE(cellShown(1));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1));
    wait(2);
    settle();
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1, 1));
}

TEST_F(ArenaJourney, TheMainScreenInEnglish) {
    setLanguage("en");
    playMainScreen("_en");
    EXPECT_TRUE(showsNoChinese());
}

}
