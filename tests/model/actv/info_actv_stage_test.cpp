#include "driver/game_fixture.h"
#include "driver/stage_event.h"
#include "engine/clock.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_stage.h"
#include "proto/actv.h"
#include "proto/dungeon.h"
#include "runtime/game_config.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

namespace {

using StageActivity = GameFixture;
using proto::actvStageRecord;

/// The schedule's stage activities: 201 offers the ranked 6001 (ranks 1 to 20 rewarded), 202 the trial 6002 with two
/// heroes.
constexpr int kRace = 201, kTrial = 202;
constexpr int kRaceStage = 6001, kTrialStage = 6002;
constexpr std::int64_t kDay = 86400;

/// The three stage activities of the schedule, begun a day ago and running five more.
void putStageActivities(standin::Server& server) {
    for (const int id : {201, 202, 203}) putRunningStageEvent(server, id, "cn:活动|en:Event");
}

class StageModel : public StageActivity {
protected:
    void SetUp() override {
        StageActivity::SetUp();
        account().state<proto::abyssProgress>().abyss_max_level = 40;
        putStageActivities(server());
    }

    void load(std::vector<actvStageRecord> records) { InfoActvStage::onQuery({.list = std::move(records)}); }

    /// Asks for every rank of the list once, as the rows of the pop-up do, and lets the replies come.
    void askRanks(int upTo) {
        for (int rank = 1; rank <= upTo; ++rank) InfoActvStage::getRankingData(kRace, rank, false);
        settle();
    }
};

TEST_F(StageModel, TheLevelRangeGrowsDailyFromTheLowestAndKeepsTheChosenLevelInside) {
    logIn();
    load({{.actv_id = kRace, .current = kRaceStage}});
    // Day 2 of the activity, level 40: 32 to 40 + 5.
    struct Case {
        const char* what;
        int chosen;
        int dailyUp;
        int current;
        int highest;
    };
    for (const Case& c :
         {Case{"nothing chosen starts at the lowest", 0, 5, 32, 45}, Case{"a chosen level inside stays", 40, 5, 40, 45},
          Case{"above the highest comes down", 99, 5, 45, 45},
          Case{"-1 opens the whole range at once", 0, -1, 32, 60}}) {
        patchSheet("actv_stage", std::to_string(kRaceStage), "daily_level_up", Cell(c.dailyUp));
        InfoActvStage::sync({.list = std::vector{actvStageRecord{.actv_id = kRace, .current_level = c.chosen}}});
        const auto range = InfoActvStage::getLevel(kRace, kRaceStage);
        ASSERT_TRUE(range) << c.what;
        EXPECT_EQ(range->lowest, 32) << c.what;
        EXPECT_EQ(range->highest, c.highest) << c.what;
        EXPECT_EQ(range->current, c.current) << c.what;
    }
    EXPECT_FALSE(InfoActvStage::getLevel(999, kRaceStage)) << "without the activity there is no range";

    // So high a player that the lowest passes the stage's most: the lowest wins.
    account().state<proto::abyssProgress>().abyss_max_level = 90;
    reload();
    load({{.actv_id = kRace, .current = kRaceStage}});
    const auto high = InfoActvStage::getLevel(kRace, kRaceStage);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->lowest, 72);
    EXPECT_EQ(high->current, 72);

    // A new player, of level 1: the range begins at the first level, as a level of 0 has no monsters.
    account().state<proto::abyssProgress>().abyss_max_level = 1;
    reload();
    load({{.actv_id = kRace, .current = kRaceStage}});
    const auto first = InfoActvStage::getLevel(kRace, kRaceStage);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lowest, 1);
    EXPECT_EQ(first->current, 1);
}

TEST_F(StageModel, RewardsOfADayPushesAndTrialDots) {
    logIn();
    const auto yesterday = static_cast<std::int64_t>(Time::now()) - kDay;
    load({{.actv_id = kRace, .current = kRaceStage, .reward_count = 3, .reward_time = yesterday, .award_num = 3},
          {.actv_id = kTrial, .current = kTrialStage, .sp_reward_record = 0b10}});
    EXPECT_EQ(InfoActvStage::stageRecord(kRace).given, 0) << "yesterday's rewards do not count today";
    EXPECT_EQ(InfoActvStage::stageRecord(kRace).most, 3);
    EXPECT_EQ(InfoActvStage::countRedot(kTrial), 1) << "the second hero's reward was given";
    EXPECT_EQ(InfoActvStage::countRedot(kRace), 0) << "no trial heroes";
    EXPECT_NE(InfoActvStage::getRecordSp(kTrial, 2), 0);
    EXPECT_EQ(InfoActvStage::getRecordSp(kTrial, 1), 0);

    // A push of one field keeps the others; one of an unknown activity is kept whole.
    InfoActvStage::sync({.list = std::vector{actvStageRecord{.actv_id = kRace, .current_level = 33},
                                             actvStageRecord{.actv_id = 777, .current = kTrialStage}}});
    EXPECT_EQ(InfoActvStage::getData(kRace)->reward_count, 3);
    EXPECT_EQ(InfoActvStage::getData(kRace)->current_level, 33);
    EXPECT_EQ(InfoActvStage::getData(777)->current, kTrialStage);

    EXPECT_EQ(InfoActvStage::getRankingMax(kRaceStage), 20);
    EXPECT_FALSE(InfoActvStage::getRankingMax(kTrialStage));
    EXPECT_EQ(InfoActvStage::getActvID(kRaceStage), kRace);
    EXPECT_TRUE(InfoActvStage::decodeSnapshot("not json").isObject());
    EXPECT_TRUE(InfoActvStage::decodeSnapshot("[1, 2]").items().empty());
}

TEST_F(StageModel, ARankingPageIsAskedOnceUntilItsAnswerIsAMinuteOldAndNeverBeyondTheLimit) {
    patchSheet("actv_stage_rank", "4", "ranking_max", Cell(12));
    logIn();
    load({{.actv_id = kRace, .current = kRaceStage}});
    InfoActvStage::startRanking(kRace, false);
    settle();
    ASSERT_EQ(InfoActvStage::getRankingAmount(kRace), 13) << "the made-up players";
    EXPECT_EQ(InfoActvStage::getRankingLimit(kRace), 12);

    // A page that fails is not asked again by every poll, nor is one whose answer lacks rows.
    refuseNext<proto::actv_stage_ranking>("bad_request");
    askRanks(13);
    askRanks(13);
    std::vector<std::int64_t> firsts;
    for (const auto& sent : requests<proto::actv_stage_ranking>()) firsts.push_back(sent.start_index);
    EXPECT_THAT(firsts, testing::UnorderedElementsAre(1, 6, 11)) << "ranks 11 and 12 ask for page 3; 13 never";
    takeToasts();
    const int failedPage = static_cast<int>(requests<proto::actv_stage_ranking>().front().start_index);
    EXPECT_FALSE(InfoActvStage::getRankingData(kRace, failedPage, false));
    EXPECT_TRUE(InfoActvStage::getRankingData(kRace, failedPage == 1 ? 6 : 1, false));
    EXPECT_FALSE(InfoActvStage::getRankingData(kRace, 13, false)) << "beyond the limit";

    // A minute later every page is asked again.
    forgetRequests();
    engine::clock::advance(GameConfig::ranking_local_time + 1);
    askRanks(13);
    EXPECT_EQ(requests<proto::actv_stage_ranking>().size(), 3U);
    EXPECT_TRUE(InfoActvStage::getRankingData(kRace, failedPage, false));
    EXPECT_EQ(InfoActvStage::getRankingData(kRace, 1, false)->row.name, "Ysolde");
}

TEST_F(StageModel, ALookIsAskedOnceAMinute) {
    logIn();
    load({{.actv_id = kRace, .current = kRaceStage}});
    int answers = 0;
    const auto count = [&answers](const proto::actv_stage_look::Reply&) { ++answers; };
    InfoActvStage::look(kRace, 9'000'001, count);
    settle();
    InfoActvStage::look(kRace, 9'000'001, count);
    settle();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(requests<proto::actv_stage_look>().size(), 1U);
    engine::clock::advance(61);
    InfoActvStage::look(kRace, 9'000'001, count);
    settle();
    EXPECT_EQ(requests<proto::actv_stage_look>().size(), 2U);
}

}
