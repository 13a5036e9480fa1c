// The models of events' sign-ins, targets, wheels and top-up gifts, against pushed records and the clock.

#include "driver/game_fixture.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_achieve.h"
#include "model/actv/info_actv_record.h"
#include "model/actv/info_actv_turntable.h"
#include "model/charge/info_charge.h"
#include "model/record/info_record.h"
#include "proto/actv.h"
#include "proto/charge.h"
#include "proto/record.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "view/actv/frame_actv_turntable.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr int kEvent = 901;
namespace ACTV_TYPE = GameConfig::ACTV_TYPE;

class SignModels : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        now_ = static_cast<std::int64_t>(server().now());
    }

    /// An event that started at `start` and runs for a week, hosting those kinds.
    void openEvent(std::int64_t start, const std::vector<int>& kinds) {
        // One binding per kind, all to the same event. The models look at the binding: a kind left
        // out here gives empty lists, as achieve_full does below.
        std::vector<proto::actvBind> binds;
        for (const int kind : kinds) binds.push_back({.actv_id = kEvent, .type = kind});
        // A full push, so kEvent is the only activity left. It can be exchanged for two days after
        // its end, which the top-up test relies on.
        push(proto::actv_sync{.is_all = 1,
                              .list = std::vector{proto::actvData{.id = kEvent,
                                                                  .pre_time = start,
                                                                  .stime = start,
                                                                  .etime = start + 7 * kDay,
                                                                  .shop_time = start + 9 * kDay,
                                                                  .close = 0,
                                                                  .limit_level = 0}},
                              .bind_list = binds});
        settle();
    }

    // Moves the server's and the client's time together, so that what the models compute and what
    // the server answers refer to the same moment.
    void setClocks(std::int64_t time) {
        server().setTime(static_cast<double>(time));
        Time::setServerTime(static_cast<double>(time), Time::getTimezoneOffset());
    }

    /// The first sign-in reset after the time.
    static std::int64_t nextReset(std::int64_t time) {
        // Steps forward a minute at a time until a reset lies between `time` and `at`. The result
        // is therefore the reset itself or less than a minute after it, never before it, and the
        // hour and minute offsets in the tests are wide enough to land on the intended side.
        std::int64_t at = time + 1;
        while (!RefreshManager::checkTimePassed(RefreshManager::TYPE::SIGN_IN, static_cast<double>(at),
                                                static_cast<double>(time)))
            at += 60;
        return at;
    }

    std::int64_t now_ = 0;
};

TEST_F(SignModels, TheSignInDayCountsTheResetsSinceTheStart) {
    const std::int64_t reset = nextReset(now_);
    // Started an hour before the reset.
    openEvent(reset - kHour, {ACTV_TYPE::record});
    // Both records are bit masks with day 1 in the lowest bit: 5 is binary 101, and a
    // reward_record of 1 marks day 1 as claimed.
    push(proto::actv_record_sync{.list = std::vector{proto::actvRecordInfo{
                                     .actv_id = kEvent, .sign_record = 5, .reward_record = 1, .is_recover = 1}}});
    settle();
    setClocks(reset - kHour + 60);
    EXPECT_EQ(InfoActvRecord::getCurrentDay(kEvent), 1);
    setClocks(reset + 60);
    EXPECT_EQ(InfoActvRecord::getCurrentDay(kEvent), 2) << "just after the reset";
    // sign_record 5 is days 1 and 3; day 1 is claimed, so day 3 counts only once it has come.
    EXPECT_EQ(InfoActvRecord::countRedot(kEvent), 0);
    // The second reset since the start makes it day 3. Its bit is set in sign_record and not in
    // reward_record, so one dot appears.
    setClocks(reset + kDay + 60);
    EXPECT_EQ(InfoActvRecord::countRedot(kEvent), 1);
    EXPECT_TRUE(InfoActvRecord::checkSign(kEvent, 3));
    // Day 2 is the bit of value 2, which 5 does not contain.
    EXPECT_FALSE(InfoActvRecord::checkSign(kEvent, 2));
    // Day 1 at the start, day 2 from the first reset and ten resets more give 12. Without the
    // second argument the day stops at 7.
    setClocks(reset + 10 * kDay);
    EXPECT_EQ(InfoActvRecord::getCurrentDay(kEvent), 7);
    EXPECT_EQ(InfoActvRecord::getCurrentDay(kEvent, true), 12);
}

TEST_F(SignModels, OneSignIsOutAtATimeAndAnUnsignedAnswerWaits) {
    // Taken before the clock moves, as the end of the test jumps past this reset.
    const std::int64_t reset = nextReset(now_);
    openEvent(now_ - kHour, {ACTV_TYPE::record});
    push(proto::actv_record_sync{.list = std::vector{proto::actvRecordInfo{.actv_id = kEvent, .sign_record = 0}}});
    settle();
    // Drops what the log-in and the pushes caused, so that the counts below are of sign requests
    // made from here on.
    forgetRequests();
    // A slow answer: further attempts send nothing while it is out.
    answerLater<proto::actv_record_sign>(5);
    InfoActvRecord::trySign();
    // Lets frames pass between the attempts, so that it is the pending request and not a single
    // frame's guard that holds them back.
    for (int second = 0; second < 3; ++second) {
        frames(60);
        InfoActvRecord::trySign();
    }
    EXPECT_EQ(requests<proto::actv_record_sign>().size(), 1U);
    settle();
    // The stand-in knows no such event, so the day stays unsigned: the next ask waits a minute, or the next day.
    ASSERT_FALSE(InfoActvRecord::checkSign(kEvent, 1));
    // The answer is in, yet the day is still unsigned. Without a wait each attempt would send
    // another request that changes nothing.
    InfoActvRecord::trySign();
    frames(1);
    EXPECT_EQ(requests<proto::actv_record_sign>().size(), 1U);
    // Crosses the reset, so the wait that belonged to the old day no longer holds.
    setClocks(reset + 60);
    InfoActvRecord::trySign();
    settle();
    EXPECT_EQ(requests<proto::actv_record_sign>().size(), 2U) << "a new sign-in day asks again";
}

TEST_F(SignModels, ATargetOfNothingIsReachedAndTheDailyAwardStartsAgain) {
    openEvent(now_ - kHour, {ACTV_TYPE::achieve});
    // Targets and awards share one shape, an id and an amount, so this builds both.
    const auto target = [](std::int64_t id, std::int64_t num) { return proto::actvAchieveItem{.id = id, .num = num}; };
    // The targets are sent with the higher id first, to show that the model sorts them. 870101 has
    // its 2 of 2 today; 870102 asks for 0 and has no record, yet must not hold back the award.
    push(proto::actv_achieve_sync{
        {.list = std::vector{proto::actvAchieveRecord{
             .type = 1, .actv_id = kEvent, .base_id = 870101, .count = 2, .day_time = now_}},
         .config_day = std::vector{proto::actvAchieveConfig{.actv_id = kEvent,
                                                            .target = std::vector{target(870102, 0), target(870101, 2)},
                                                            .award = std::vector{target(100200, 50)}}}}});
    settle();
    const auto targets = InfoActvAchieve::getTargetList(kEvent, ACTV_TYPE::achieve);
    ASSERT_EQ(targets.size(), 2U);
    EXPECT_EQ(targets[0].id, 870101) << "by target id";
    // Progress is a share held between 0 and 1: 5 of 2 stays at 1, and -1 of 2 gives 0. A target
    // of 0 is answered without dividing.
    EXPECT_EQ(InfoActvAchieve::getProgress(0, 0), 1) << "a target of 0 is full";
    EXPECT_EQ(InfoActvAchieve::getProgress(5, 2), 1);
    EXPECT_EQ(InfoActvAchieve::getProgress(-1, 2), 0);
    EXPECT_TRUE(InfoActvAchieve::rewardReady(kEvent, ACTV_TYPE::achieve));
    EXPECT_EQ(InfoActvAchieve::countRedot(kEvent, ACTV_TYPE::achieve), 1);
    EXPECT_TRUE(InfoActvAchieve::getTargetList(kEvent, ACTV_TYPE::achieve_full).empty()) << "the type is unbound";

    // A record with base_id -1 stands for the daily award itself, and its count of 1 says that it
    // was claimed. Being a partial push, it leaves the target's count alone.
    push(proto::actv_achieve_sync{{.list = std::vector{proto::actvAchieveRecord{
                                       .type = 1, .actv_id = kEvent, .base_id = -1, .count = 1, .day_time = now_}}}});
    settle();
    EXPECT_TRUE(InfoActvAchieve::rewardAlready(kEvent, ACTV_TYPE::achieve));
    EXPECT_EQ(InfoActvAchieve::countRedot(kEvent, ACTV_TYPE::achieve), 0);
    // The next calendar day: yesterday's counts and claim read 0.
    setClocks(now_ + kDay);
    EXPECT_EQ(InfoActvAchieve::getCount(kEvent, ACTV_TYPE::achieve, 870101), 0);
    // The claim has lapsed with the day, but the award is not ready either, as 870101 is back at 0
    // of 2.
    EXPECT_FALSE(InfoActvAchieve::rewardAlready(kEvent, ACTV_TYPE::achieve));
    EXPECT_FALSE(InfoActvAchieve::rewardReady(kEvent, ACTV_TYPE::achieve));
}

TEST_F(SignModels, AWheelsCostsReadBlankAsNoLimitOrNoAlternative) {
    using Cost = InfoActvTurntable::Cost;
    // ownedCost and ownedZuan are what the player holds; rolls counts what the first pays for, and
    // rollsWithZuan adds what the second pays for.
    struct Case {
        Cost cost;
        std::int64_t ownedCost, ownedZuan;
        bool costPays, zuanPays;
        std::int64_t rolls, rollsWithZuan;
    };
    // First row: 3 / 1 gives 3 rolls, and 120 / 50 adds 2 more, making 5. In the third a costNum
    // of 0 means no limit, given as the largest 32-bit int and not raised further by the
    // alternative. In the last two a zuanID or zuanNum of 0 means that there is no alternative, so
    // even 500 buys nothing.
    const Case cases[] = {
        {{870001, 1, 100200, 50}, 3, 120, true, true, 3, 5},
        {{870001, 2, 100200, 50}, 1, 40, false, false, 0, 0},
        {{870001, 0, 100200, 50}, 0, 0, true, false, 2147483647, 2147483647},
        {{870001, 1, 0, 50}, 0, 500, false, false, 0, 0},
        {{870001, 1, 100200, 0}, 0, 500, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, as all rows run through the same four checks.
        SCOPED_TRACE(testing::Message() << c.cost.costNum << " " << c.cost.zuanID << " " << c.cost.zuanNum);
        EXPECT_EQ(c.cost.costSuffices(c.ownedCost), c.costPays);
        EXPECT_EQ(c.cost.zuanSuffices(c.ownedZuan), c.zuanPays);
        EXPECT_EQ(c.cost.affordable(c.ownedCost, c.ownedZuan, false), c.rolls);
        EXPECT_EQ(c.cost.affordable(c.ownedCost, c.ownedZuan, true), c.rollsWithZuan);
    }
}

TEST_F(SignModels, RoundsPastTheLastRepeatItsRewardsAndEachRoundHasItsWheel) {
    // Round 5 lies beyond the rounds of this config, so getCSV falls back to the row of the last,
    // round 2.
    const proto::actvTurntableInfo pastLast{.actv_id = kEvent, .config_id = 901, .curr_turn = 5, .turn_data = 0};
    const Row round = InfoActvTurntable::getCSV(pastLast);
    ASSERT_TRUE(round);
    EXPECT_EQ(round.integer("turn"), 2);
    const auto rewards = InfoActvTurntable::getRewards(round);
    ASSERT_EQ(rewards.size(), 8U);
    EXPECT_EQ(rewards[0], (ItemCount{100200, 800})) << "the grand prize";

    // The arrangement depends on the event and the round alone: asking twice gives the same wheel,
    // so it does not reshuffle when it is shown again.
    const auto first = FRAME_actv_turntable::arrangement(kEvent, 1);
    EXPECT_EQ(FRAME_actv_turntable::arrangement(kEvent, 1), first);
    EXPECT_NE(FRAME_actv_turntable::arrangement(kEvent, 2), first);
    // Sorting a copy shows that each of the places 1 to 8 occurs exactly once, one for each of the
    // eight rewards.
    auto sorted = first;
    std::ranges::sort(sorted);
    EXPECT_THAT(sorted, testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST_F(SignModels, EndedTopUpsClaimTheirEarnedGiftsWithinTheirExchangeTime) {
    openEvent(now_ - kHour, {ACTV_TYPE::charge});
    // pay_100 is in hundredths, so a gift of 600 is reached at a total of 6.
    const auto gift = [](std::int64_t pay) { return proto::chargeGift{.pay_100 = pay, .award = {}}; };
    // The total of 3000 reaches the first three gifts, the third exactly. A gift_record of 2 has
    // the second bit set, so gift 2 is claimed, and gifts 1 and 3 give the two dots.
    push(proto::charge_sync{
        .list = std::vector{proto::chargeInfo{.actv_id = kEvent,
                                              .list = std::vector{gift(600), gift(1000), gift(3000), gift(5000)},
                                              .total_pay_100 = 3000,
                                              .gift_record = 2}}});
    settle();
    EXPECT_EQ(InfoCharge::countRedot(kEvent), 2);
    EXPECT_EQ(InfoCharge::getTotalPay(kEvent), 30);
    forgetRequests();
    InfoCharge::recoverGift();
    settle();
    EXPECT_TRUE(requests<proto::charge_gift_recover>().empty()) << "nothing while it runs";

    // The event ended an hour before the seventh day from now_ and its exchange time ends an hour
    // before the ninth, so this lies between. The list and the dots are gone while the earned
    // gifts can still be claimed.
    setClocks(now_ + 8 * kDay);
    EXPECT_EQ(InfoCharge::countRedot(kEvent), 0);
    EXPECT_TRUE(InfoCharge::getList(kEvent).empty());
    refuseNext<proto::charge_gift_recover>("actv_closed");
    InfoCharge::recoverGift();
    settle();
    // The refusal shows a message to the player; it is taken away here as an expected one.
    takeToasts();
    const auto asked = requests<proto::charge_gift_recover>();
    ASSERT_EQ(asked.size(), 1U);
    // Indexes count from 1. Gift 2 is left out as already claimed and gift 4 as not reached.
    EXPECT_THAT(*asked[0].index_arr, testing::ElementsAre(1, 3));

    // The requests are not forgotten in between, so a total that is still 1 means that this call
    // sent nothing.
    setClocks(now_ + 10 * kDay);
    InfoCharge::recoverGift();
    settle();
    EXPECT_EQ(requests<proto::charge_gift_recover>().size(), 1U) << "past its exchange time";
}

/// The week's sign-in follows the first days' one: on a day that both have, it gives no less of the same thing.
TEST_F(SignModels, TheWeeksSignInGivesNoLessThanTheFirstDaysOnTheirCommonDays) {
    const std::vector<Row>& first = InfoRecordFest::getList(InfoRecordFest::FIRST);
    const std::vector<Row>& week = InfoRecordFest::getList(InfoRecordFest::WEEK);
    ASSERT_FALSE(first.empty());
    // Stops the test if the week is the shorter list, as the loop indexes it by the first list's
    // days.
    ASSERT_GE(week.size(), first.size());
    int compared = 0;
    for (std::size_t day = 0; day < first.size(); ++day) {
        // Amounts of different items cannot be compared, so such a day is passed over.
        if (week[day].integer("item") != first[day].integer("item")) continue;
        ++compared;
        EXPECT_GE(week[day].integer("item_num"), first[day].integer("item_num")) << "day " << day + 1;
    }
    // Without this the test would pass with every day skipped.
    EXPECT_GT(compared, 0) << "no day gives the same thing";
}

TEST_F(SignModels, LoginDaysGrowWithTheResetsAndAMonthTurnWalksToItsFirstGap) {
    const std::int64_t reset = nextReset(now_);
    // Three login days were counted an hour before the reset. The clock then passes that reset and
    // the next, so 3 + 2 = 5 days, and with day 1 claimed in reward_record 4 remain to be
    // collected.
    push(proto::record_fest_sync{.list = std::vector{proto::recordFestInfo{
                                     .type = 2, .login_days = 3, .login_time = reset - kHour, .reward_record = 1}}});
    settle();
    setClocks(reset + kDay + 60);
    EXPECT_EQ(InfoRecordFest::getDays(InfoRecordFest::WEEK), 5) << "two resets since";
    EXPECT_EQ(InfoRecordFest::countRedot(InfoRecordFest::WEEK), 4);
    EXPECT_TRUE(InfoRecordFest::isOpen(InfoRecordFest::WEEK));
    // Only a record of the week's type was pushed, so the first days' sign-in has no days and is
    // not active.
    EXPECT_EQ(InfoRecordFest::getDays(InfoRecordFest::FIRST), 0);
    EXPECT_FALSE(InfoRecordFest::isActived(InfoRecordFest::FIRST));

    // Every day of the pack's turn, four weeks, claimed.
    constexpr std::int64_t kTurnDays = 28;
    // (1 << 28) - 1 sets the lowest 28 bits, one for each day. reward_time is only a minute before
    // the current time, which puts the last claim on the same sign-in day.
    push(proto::record_month_sync{{.turn = 1,
                                   .reward_record = (std::int64_t{1} << kTurnDays) - 1,
                                   .reward_time = reset + kDay,
                                   .login_days = kTurnDays,
                                   .login_time = reset + kDay}});
    settle();
    forgetRequests();
    InfoRecordMonth::checkNextTurn();
    settle();
    EXPECT_TRUE(requests<proto::record_month_next_turn>().empty()) << "claimed today: the next turn waits";
    // One more reset has passed since the last claim, so the same call now asks for the next turn.
    setClocks(reset + 2 * kDay + 60);
    InfoRecordMonth::checkNextTurn();
    settle();
    EXPECT_EQ(requests<proto::record_month_next_turn>().size(), 1U);
}

}
