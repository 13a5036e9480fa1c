/*
 * Tests the daily and weekly dust tasks: when a set is finished, how claims and counts expire with
 * their period, how pushes merge and when new sets are requested. Times are taken relative to
 * Time::now(), so that a count or claim falls clearly inside the current period or before it.
 * Tasks enter through onQuery, sync and syncRemove and are read back by type.
 */
#include "driver/game_fixture.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_task.h"
#include "proto/dust.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

namespace {

using InfoDustAchieve::DAY;
using InfoDustAchieve::WEEK;
using DustTasks = GameFixture;

constexpr double kDay = Time::SECONDS_PER_DAY;

// The hundreds of the id give the type: 101 becomes type 1, the daily set, and 201 type 2, the
// weekly one. The time is cut to whole seconds.
proto::dustAchieveTask taskOf(int id, std::int64_t count, double time) {
    return {.base_id = id, .type = id / 100, .count = count, .count_time = static_cast<std::int64_t>(time)};
}

TEST_F(DustTasks, ASetIsFinishedByItsThreeLowestTasksCountedInThisPeriod) {
    logIn();
    const double now = Time::now();
    // Two full days back lies before the latest daily reset at whatever hour the test runs.
    const double yesterday = now - 2 * kDay;
    struct Case {
        const char* what;
        std::vector<proto::dustAchieveTask> tasks;
        bool finished;
    };
    // Only the three lowest ids decide. Task 104 at 0 does not hold the set back, and at 2 it does
    // not make up for 103 at 0.
    const Case cases[] = {
        {"two tasks are not a set", {taskOf(101, 3, now), taskOf(102, 20, now)}, false},
        {"the fourth plays no part",
         {taskOf(101, 3, now), taskOf(102, 20, now), taskOf(103, 1, now), taskOf(104, 0, now)},
         true},
        {"the third is short",
         {taskOf(101, 3, now), taskOf(102, 20, now), taskOf(103, 0, now), taskOf(104, 2, now)},
         false},
        {"a count from before the reset reads 0",
         {taskOf(101, 3, yesterday), taskOf(102, 20, now), taskOf(103, 1, now)},
         false},
    };
    for (const Case& c : cases) {
        InfoDustAchieve::onQuery({.list = c.tasks});
        EXPECT_EQ(InfoDustAchieve::isFinished(DAY), c.finished) << c.what;
    }
    EXPECT_EQ(InfoDustAchieve::getCount(taskOf(101, 3, yesterday)), 0);
    // The count is returned uncapped: 101 already passes with 3 in the cases above, yet 5 stays 5.
    EXPECT_EQ(InfoDustAchieve::getCount(taskOf(101, 5, now)), 5);
    EXPECT_FALSE(InfoDustAchieve::isFinished(WEEK)) << "no weekly tasks at all";
}

TEST_F(DustTasks, AChestClaimedInAnEarlierPeriodReadsUnclaimedAndAPushOfZeroReplacesTheFlag) {
    logIn();
    const auto now = static_cast<std::int64_t>(Time::now());
    // Eight days exceed a week, so the weekly claim lies in an earlier period on any weekday. The
    // daily claim is from this moment and still stands.
    InfoDustAchieve::onQuery({.day_rewarded = 1,
                              .week_rewarded = 1,
                              .day_rewarded_time = now,
                              .week_rewarded_time = now - static_cast<std::int64_t>(8 * kDay)});
    EXPECT_TRUE(InfoDustAchieve::isRewarded(DAY));
    EXPECT_FALSE(InfoDustAchieve::isRewarded(WEEK)) << "claimed last week";
    EXPECT_FALSE(InfoDustAchieve::isRewarded(3));

    // A field that is present with 0 must be told apart from an absent one, which a push leaves
    // untouched.
    InfoDustAchieve::sync(proto::dust_achieve_sync{{.day_rewarded = 0}});
    EXPECT_FALSE(InfoDustAchieve::isRewarded(DAY));
}

TEST_F(DustTasks, ARemovalAloneTellsNothingAndTheNextSetDoes) {
    logIn();
    const double now = Time::now();
    InfoDustAchieve::onQuery({.list = std::vector{taskOf(101, 3, now), taskOf(201, 4, now)}});
    int told = 0;
    ManagerInfo::onDataChange(nullptr, InfoDust::kAchieveTopic, [&](const DataChange&) { ++told; });

    // The removal takes effect on the list at once but sends no notice. The two syncs below send
    // one each, hence the count of 2.
    InfoDustAchieve::syncRemove({.list = std::vector<std::int64_t>{101}});
    EXPECT_TRUE(InfoDustAchieve::getList(DAY).empty());
    EXPECT_EQ(told, 0);

    InfoDustAchieve::sync(proto::dust_achieve_sync{{.list = std::vector{taskOf(102, 1, now)}}});
    // Only base_id and count are sent. The task must keep its type from the query, or it would
    // drop out of the weekly list.
    InfoDustAchieve::sync(
        proto::dust_achieve_sync{{.list = std::vector{proto::dustAchieveTask{.base_id = 201, .count = 9}}}});
    EXPECT_EQ(told, 2);
    ASSERT_EQ(InfoDustAchieve::getList(DAY).size(), 1U);
    const auto week = InfoDustAchieve::getList(WEEK);
    ASSERT_EQ(week.size(), 1U);
    EXPECT_EQ(week[0].count, 9);
    EXPECT_EQ(week[0].type, WEEK) << "a push merges field by field";
}

TEST_F(DustTasks, TheSetsAreRolledOnlyWhenOneIsFromAnEarlierPeriod) {
    logIn();
    const auto now = static_cast<std::int64_t>(Time::now());
    ASSERT_EQ(InfoDustAchieve::getList(DAY).size(), 4U) << "a new account gets its sets";

    InfoDustAchieve::checkRefresh();
    settle();
    EXPECT_TRUE(requests<proto::dust_achieve_refresh>().empty());

    // Only the weekly time is put back while the daily set stays current. One outdated set is
    // enough, and it costs one request.
    InfoDustAchieve::sync(proto::dust_achieve_sync{{.week_refresh = now - static_cast<std::int64_t>(8 * kDay)}});
    InfoDustAchieve::checkRefresh();
    settle();
    EXPECT_EQ(requests<proto::dust_achieve_refresh>().size(), 1U);
}

}
