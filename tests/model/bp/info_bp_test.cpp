#include "driver/game_fixture.h"
#include "model/bp/info_bp.h"
#include "model/tavern/info_tavern.h"
#include "proto/bp.h"
#include "proto/tavern.h"
#include "runtime/time.h"
#include "standin/bp.h"
#include "standin/hero.h"
#include "standin/item.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using BattlePass = GameFixture;
using proto::bpInfo;

// kSeasonOne has rows in the sheet and kNoRows has none, which shows what the model falls back to.
constexpr int kSeasonOne = 1, kNoRows = 99;
constexpr int kGold = 100100, kDiamonds = 100200;

// The pass ended at second 1, so it can never be current. It suits only the calls that take the
// pass as an argument.
bpInfo passOf(std::int64_t exp, int baseID = kSeasonOne) {
    return {.id = 7, .base_id = baseID, .session = 1, .stime = 0, .etime = 1, .close = 0, .exp = exp, .paid = 0};
}

TEST_F(BattlePass, TheLevelWalkStopsAtTheFirstRowThatTheExpDoesNotCover) {
    logIn();
    // An exp of 200 covers the first two rows, 100 + 100, which gives level 2 with nothing left
    // towards the 150 of the third. An exp of 750 covers all five rows, 700 in sum, and the 50
    // beyond show against a stand-by total of 100. A season without rows is at its top on level 0,
    // since no further row exists.
    struct Case {
        std::int64_t exp;
        int baseID;
        InfoBp::Level expected;
    };
    // Season one's rows need 100, 100, 150, 150 and 200.
    const std::vector<Case> cases = {
        {0, kSeasonOne, {.level = 0, .left = 0, .total = 100, .top = false}},
        {50, kSeasonOne, {.level = 0, .left = 50, .total = 100, .top = false}},
        {200, kSeasonOne, {.level = 2, .left = 0, .total = 150, .top = false}},
        {700, kSeasonOne, {.level = 5, .left = 0, .total = 100, .top = true}},
        {750, kSeasonOne, {.level = 5, .left = 50, .total = 100, .top = true}},
        {30, kNoRows, {.level = 0, .left = 30, .total = 100, .top = true}},
    };
    for (const Case& c : cases) {
        const auto level = InfoBp::getPassLevel(passOf(c.exp, c.baseID));
        EXPECT_EQ(level.level, c.expected.level) << c.exp;
        EXPECT_EQ(level.left, c.expected.left) << c.exp;
        EXPECT_EQ(level.total, c.expected.total) << c.exp;
        EXPECT_EQ(level.top, c.expected.top) << c.exp;
    }
    // The sum of the five rows: 100 + 100 + 150 + 150 + 200.
    EXPECT_EQ(InfoBp::getPassExpMax(passOf(0)), 700);
    EXPECT_EQ(InfoBp::getPassExpMax(passOf(0, kNoRows)), 0);
    EXPECT_EQ(InfoBp::countRedot(passOf(50)), 0) << "below the first level nothing is due";
    EXPECT_FALSE(InfoBp::getNextSpReward(passOf(0, kNoRows)));
}

// Position p is bit (p - 1) % 30 of word (p - 1) / 30 + 1. Position 30 is therefore the last bit
// of word 1, position 31 the first bit of word 2, and position 61 falls into word 3.
TEST_F(BattlePass, ClaimMarksGoByPositionThirtyToAWordAndPaidRewardsWaitForTheTier) {
    logIn();
    bpInfo pass = passOf(350); // level 3
    pass.free_record[1] = std::int64_t{1} << 29;
    pass.free_record[2] = 1;
    EXPECT_NE(InfoBp::getRecord(pass, 30), 0);
    EXPECT_NE(InfoBp::getRecord(pass, 31), 0);
    EXPECT_EQ(InfoBp::getRecord(pass, 1), 0);
    EXPECT_EQ(InfoBp::getRecord(pass, 61, true), 0) << "a word that was never sent reads 0";

    // Rows 1 and 3 have free rewards; row 2 only a paid one, which an unpaid pass does not count.
    EXPECT_EQ(InfoBp::countRedot(pass), 2);
    EXPECT_EQ(InfoBp::claimableList(pass).size(), 2U);
    ASSERT_TRUE(InfoBp::getNextSpReward(pass));
    EXPECT_EQ(InfoBp::getNextSpReward(pass)->id(), 103) << "named though the tier is not bought";
    pass.paid = 1;
    // The dot counts rows and the list counts rewards: three rows are due, holding two free
    // rewards and three paid ones, five in all.
    EXPECT_EQ(InfoBp::countRedot(pass), 3);
    EXPECT_EQ(InfoBp::claimableList(pass).size(), 5U);
    pass.pay_record[1] = 1 << 2; // position 3
    // With position 3 marked as claimed in the paid record, the search moves on from row 103 to
    // row 105.
    EXPECT_EQ(InfoBp::getNextSpReward(pass)->id(), 105);
}

TEST_F(BattlePass, TheCurrentPassIsTheLatestOpenSeason) {
    logIn();
    const auto now = static_cast<std::int64_t>(Time::now());
    // Each pass began ten seconds ago, so only its end, its close flag and its session decide
    // whether it is current.
    const auto pass = [&](std::int64_t id, std::int64_t session, std::int64_t etime, std::int64_t close = 0) {
        return bpInfo{.id = id, .base_id = 1, .session = session, .stime = now - 10, .etime = etime, .close = close};
    };
    InfoBp::onQuery({.list = std::vector{pass(1, 1, now + 100), pass(2, 2, now + 100), pass(3, 3, now + 100, 1)}});
    ASSERT_TRUE(InfoBp::getCurrent());
    EXPECT_EQ(InfoBp::getCurrent()->id, 2) << "the closed season 3 is never current";
    InfoBp::onQuery({.list = std::vector{pass(1, 1, now)}});
    EXPECT_FALSE(InfoBp::getCurrent()) << "a pass ends at the second of its etime";

    // A merged push changes the record that a screen holds; a full push gives new records.
    InfoBp::onQuery({.list = std::vector{pass(1, 1, now + 100)}});
    // Kept across the pushes below, as a screen would keep it, to see whether they write into this
    // record or replace it.
    const InfoBp::Pass held = InfoBp::getCurrent();
    // The push carries only the id and the exp; the session has to keep its old value.
    InfoBp::sync({.list = std::vector{bpInfo{.id = 1, .exp = 40}}, .is_all = 0});
    EXPECT_EQ(held->exp, 40);
    EXPECT_EQ(held->session, 1);
    InfoBp::sync({.list = std::vector{pass(1, 1, now + 100)}, .is_all = 1});
    // Compares addresses, because the new record may hold the same values as the old one.
    EXPECT_NE(InfoBp::getCurrent().get(), held.get());
}

// The season right after pre_session costs nothing, and each one skipped takes 1. From season 3
// with heat 5, season 6 skips two and leaves 3; season 10 skips six, which would give -1 and is
// held at 0.
TEST_F(BattlePass, HeatFallsByASeasonSkippedAndPicksTheLastStepItReaches) {
    logIn();
    InfoBpOverall::onQuery({.heat = 5, .pre_session = 3});
    const auto heatIn = [](std::int64_t session) {
        bpInfo pass = passOf(0);
        pass.session = session;
        return InfoBp::getHeat(pass);
    };
    EXPECT_EQ(heatIn(3).heat, 5);
    EXPECT_EQ(heatIn(4).heat, 5);
    EXPECT_EQ(heatIn(6).heat, 3);
    EXPECT_EQ(heatIn(10).heat, 0);
    EXPECT_EQ(heatIn(4).row.id(), 1) << "5 is below the step of 10";
    InfoBpOverall::onQuery({.heat = 15, .pre_session = 1});
    EXPECT_EQ(heatIn(1).row.id(), 2);
    InfoBpOverall::onQuery({.heat = 30, .pre_session = 1});
    EXPECT_EQ(heatIn(1).row.id(), 3);
}

// The daily count is two days old and reads 0, but its rewarded mark is left as it was. The count
// of 40 is cut to its target of 10 and can still be claimed.
TEST_F(BattlePass, ATaskCountedBeforeTheDailyResetReadsZeroAndACountAboveItsTargetShowsTheTarget) {
    logIn();
    const auto now = static_cast<std::int64_t>(Time::now());
    const proto::bpAchieveTask stale{
        .base_id = 101, .type = 1, .count = 1, .count_time = now - 2 * 86400, .rewarded = 1};
    const proto::bpAchieveTask over{.base_id = 201, .type = 2, .count = 40, .count_time = now, .rewarded = 0};
    const proto::bpAchieveTask life{
        .base_id = 301, .type = 3, .count = 3, .count_time = now - 90 * 86400, .rewarded = 0};
    EXPECT_EQ(InfoBpAchieve::checkExp(stale).count, 0);
    EXPECT_EQ(InfoBpAchieve::checkExp(stale).rewarded, 1);
    EXPECT_EQ(InfoBpAchieve::checkExp(over).count, 10);
    EXPECT_TRUE(InfoBpAchieve::canClaim(over));
    EXPECT_TRUE(InfoBpAchieve::canClaim(life)) << "a task of the whole pass never resets";
    InfoBpAchieve::onQuery(
        {.list = std::vector{over, stale, life}, .bp_id = 0, .day_refresh = now, .week_refresh = now});
    // The capped task and the one for the whole pass are due; the stale one is neither done nor
    // unclaimed.
    EXPECT_EQ(InfoBpAchieve::countRedot(), 2);
    std::vector<std::int64_t> order;
    for (const auto& task : InfoBpAchieve::getList()) order.push_back(task->base_id);
    // The tasks were given as 201, 101, 301, so the list does its own sorting.
    EXPECT_THAT(order, testing::ElementsAre(101, 201, 301));
    // Removal goes by base_id, the same number that the list is ordered by here.
    InfoBpAchieve::syncRemove({.list = std::vector<std::int64_t>{201}});
    EXPECT_EQ(InfoBpAchieve::getList().size(), 2U);
}

TEST_F(BattlePass, PushedNonsenseReadsWithinTheRowsAndATaskOfNoRowIsNeitherListedNorCounted) {
    logIn();
    constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int64_t>::max();
    const auto now = static_cast<std::int64_t>(Time::now());
    const struct {
        std::int64_t exp;
        int level;
        bool top;
    } passes[] = {{kLow, 0, false}, {-1, 0, false}, {kHigh, 5, true}};
    for (const auto& c : passes) {
        // A full push, so each round replaces the pass of the round before and getCurrent has one
        // candidate.
        push(proto::bp_sync{
            .list = std::vector{bpInfo{
                .id = 7, .base_id = kSeasonOne, .session = 1, .stime = now - 10, .etime = now + 100, .exp = c.exp}},
            .is_all = 1});
        frames(2);
        const InfoBp::Pass pass = InfoBp::getCurrent();
        ASSERT_TRUE(pass);
        const InfoBp::Level level = InfoBp::getPassLevel(*pass);
        EXPECT_EQ(level.level, c.level) << c.exp;
        EXPECT_EQ(level.top, c.top) << c.exp;
        // A negative exp must not show as negative progress on level 0.
        EXPECT_GE(level.left, 0) << c.exp;
    }

    // Seasons and heat at the ends of 64 bits: the heat of the pass stays a step of the sheet.
    const struct {
        // The highest value minus the lowest is 2^64 - 1, which no signed 64-bit number holds, so
        // the seasons skipped can't be found by plain subtraction.
        std::int64_t session, preSession, heat;
    } heats[] = {{kLow, kHigh, kHigh}, {kHigh, kLow, kLow}, {kHigh, kLow, kHigh}, {kLow, kLow, kLow}};
    for (const auto& [session, preSession, heat] : heats) {
        push(proto::bp_overall_sync{{.heat = heat, .pre_session = preSession}});
        frames(2);
        bpInfo pass = passOf(0);
        pass.session = session;
        EXPECT_TRUE(InfoBp::getHeat(pass).row) << session << " " << preSession << " " << heat;
    }

    // A task that the sheet lacks, done many times over, and one whose count is below none.
    push(proto::bp_achieve_sync{{.list =
                                     std::vector<proto::bpAchieveTask>{
                                         {.base_id = 999, .type = 1, .count = kHigh, .count_time = now, .rewarded = 0},
                                         {.base_id = 201, .type = 2, .count = kLow, .count_time = now, .rewarded = 0}},
                                 .bp_id = 7,
                                 .day_refresh = now,
                                 .week_refresh = now}});
    frames(2);
    std::vector<std::int64_t> listed;
    for (const auto& task : InfoBpAchieve::getList()) listed.push_back(task->base_id);
    EXPECT_THAT(listed, testing::ElementsAre(201));
    // A count below zero reads as 0, so the task is listed but not due.
    EXPECT_EQ(InfoBpAchieve::checkExp(*InfoBpAchieve::getList().front()).count, 0);
    EXPECT_EQ(InfoBpAchieve::countRedot(), 0);
}

TEST_F(BattlePass, TasksExpPurchasesAndThePaidTierAreServedAndPushed) {
    standin::addHero(account(), standin::rollHero(account(), 1));
    logIn();
    ASSERT_TRUE(InfoBp::getCurrent()) << "the stand-in's first season is running";
    // Loading the pass does not bring its tasks: checkRefresh has to ask for them, and the reply
    // clears the stale state.
    EXPECT_TRUE(InfoBpAchieve::isStale()) << "no task set has been handed out for this pass";
    InfoBpAchieve::checkRefresh();
    settle();
    EXPECT_FALSE(InfoBpAchieve::isStale());
    ASSERT_EQ(InfoBpAchieve::getList().size(), 4U);

    // A task of the whole pass needs three hires.
    for (int index = 1; index <= 3; ++index) {
        // Offers are numbered from 1 while the list starts at 0. The hash is read anew in each
        // round, and settling lets one hire finish before the next offer is read.
        InfoTavern::hire(index, account().state<proto::tavernInfo>().list->at(index - 1).hash);
        settle();
    }
    EXPECT_EQ(InfoBpAchieve::countRedot(), 1);
    InfoBpAchieve::getExp(301);
    settle();
    // The later steps keep reading through this same reference, so the pushes that follow must
    // write into the held record.
    const InfoBp::Pass pass = InfoBp::getCurrent();
    EXPECT_EQ(pass->exp, 300);
    // 300 covers two rows, 200 in sum, and the 100 left do not reach the 150 of the third.
    EXPECT_EQ(InfoBp::getPassLevel(*pass).level, 2);
    EXPECT_EQ(InfoBpAchieve::countRedot(), 0);

    const auto gold = standin::held(account(), kGold);
    bool claimed = false;
    InfoBp::getRewardAll(*pass, [&](const auto& reply) { claimed = !reply.rewards->empty(); });
    settle();
    EXPECT_TRUE(claimed);
    // Only row 1 pays here: row 2 has just a paid reward, and the tier is not bought yet.
    EXPECT_EQ(standin::held(account(), kGold), gold + 1000);
    EXPECT_EQ(InfoBp::countRedot(*pass), 0);

    // Exp bought past the top is lost.
    standin::grant(account(), {{kDiamonds, 500}});
    for (int buys = 0; buys < 5; ++buys) {
        InfoBp::buyExp();
        settle();
    }
    // The pass started from 300 and stops at 700, the sum of all its rows.
    EXPECT_EQ(pass->exp, 700);
    EXPECT_TRUE(InfoBp::getPassLevel(*pass).top);

    standin::grantPaidBp(account());
    settle();
    EXPECT_TRUE(InfoBp::isPaid(*pass));
    // All five rows are reached, and each has a paid reward waiting. The free mark of row 1 does
    // not hide its paid one.
    EXPECT_EQ(InfoBp::countRedot(*pass), 5);
    // Read after the purchases, so the diamonds spent on exp do not enter the comparison.
    const auto diamonds = standin::held(account(), kDiamonds);
    InfoBp::getRewardAll(*pass);
    settle();
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 50 + 80 + 100 + 120 + 200 + 50);
    EXPECT_EQ(InfoBp::countRedot(*pass), 0);
    EXPECT_FALSE(InfoBp::getNextSpReward(*pass));
}

}
