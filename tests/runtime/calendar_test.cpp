/*
 * Checks the reset schedules, opening hours and refresh prices that are read from sheets, with the
 * server's time pinned to a Monday midnight. Expected moments are mostly written as offsets from
 * that Monday, so they read as days and hours after it.
 */
#include "driver/runtime_fixture.h"
#include "runtime/refresh_manager.h"

using namespace RefreshManager;

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;
/// 1 January 2024, 00:00 in the zone of the server and of the test's device.
constexpr double kMonday = 1704038400;

// The values match the type column of the refresh sheet below.
enum Type { kWeekly = 1, kDaily, kMonthly, kOpening, kFirstMonday };

class RuntimeCalendar : public RuntimeFixture {
    void SetUp() override {
        RuntimeFixture::SetUp();
        Time::setServerTime(kMonday, 8 * kHour);
        // Start times are in seconds: 18000 is 05:00, 36000 is 10:00 and 79200 is 22:00.
        provideSheet("refresh", "id,type,time_type,start_time,interval,desc\n"
                                "1,1,1,18000,,\n2,2,0,0,86400,\n3,3,2,18000,,\n"
                                "5,4,1,79200,,closes\n4,4,1,36000,,opens\n6,5,3,60,,");
    }
};

}

TEST_F(RuntimeCalendar, ResetsComeStrictlyAfterTheTime) {
    const struct {
        Type type;
        double time;
        double next;
    } cases[] = {
        {kWeekly, 4 * kHour, 5 * kHour},    {kWeekly, 5 * kHour, 7 * kDay + 5 * kHour},
        {kDaily, 4 * kHour, kDay},          {kDaily, -0.5, 0},
        {kMonthly, -10 * kDay, 5 * kHour},  {kMonthly, 5 * kHour, 31 * kDay + 5 * kHour},
        {kOpening, 11 * kHour, 22 * kHour},
    };
    for (const auto& [type, time, next] : cases) EXPECT_EQ(getNextTime(type, kMonday + time) - kMonday, next) << type;
    EXPECT_TRUE(checkTimePassed(kDaily, kMonday, kMonday - 1));
    EXPECT_FALSE(checkTimePassed(kDaily, kMonday + kHour, kMonday));
    // The midnights of day 0, 1 and 2 are counted: the earlier time is exclusive, the later one
    // inclusive.
    EXPECT_EQ(checkTimePassedDays(kDaily, kMonday + 2 * kDay, kMonday - 1), 3);
    EXPECT_EQ(getSharp(kMonthly, kMonday + kDay), 2024 * 12 + 2);
    // Days turn at local midnight, eight hours ahead: (1700064000 + 28800) / 86400 is exactly
    // 19677.
    EXPECT_EQ(Time::getDay(1700063999), 19676);
    EXPECT_EQ(Time::getDay(1700064000), 19677);
    EXPECT_THROW(getNextTime(99, kMonday), Error);
}

TEST_F(RuntimeCalendar, SectionsRunFromRowToRow) {
    EXPECT_FALSE(checkOpenTime(kOpening, kMonday + 9 * kHour));
    EXPECT_TRUE(checkOpenTime(kOpening, kMonday + 10 * kHour));
    // The 22:00 row stands first in the sheet yet begins section 2, so sections do not follow the
    // order of rows.
    EXPECT_EQ(getSection(kOpening, kMonday + 22 * kHour).section, 2);
    EXPECT_TRUE(checkOpenTime(kDaily, kMonday + 9 * kHour));
    EXPECT_EQ(getSection(kFirstMonday, kMonday + 50 * kDay).nextMoment, kMonday + 35 * kDay + 60);
    EXPECT_EQ(Time::getFirstWeekTimeNearst(kMonday), kMonday);
    // One second past January's first Monday the answer is February's, the 5th, 35 days on.
    EXPECT_EQ(Time::getFirstWeekTimeNearst(kMonday + 1), kMonday + 35 * kDay);
    EXPECT_EQ(getDesc(kOpening), "closes");
    EXPECT_EQ(getDesc(kOpening, 3), "未找到刷新配置");
}

TEST_F(RuntimeCalendar, AServersOffsetThatIsNoZoneLeavesTheSchedulesOnTheDevicesCalendar) {
    for (const double offset : {1e12, -1e12, 15 * kHour}) {
        Time::setServerTime(kMonday, offset);
        EXPECT_EQ(Time::getFirstWeekTimeNearst(kMonday), kMonday) << offset;
    }
}

TEST_F(RuntimeCalendar, RefreshesCostAtMostTheHighestRow) {
    provideSheet("refresh_cost", "id,type,times,fin,mat_id_1,mat_num_1\n1,1,1,,7,5\n2,1,2,,7,9\n3,2,1,1,,");
    // No row exists for eight times, so the row for two, the highest of its type, sets the price.
    EXPECT_EQ(get(1, 8).materials, (std::vector<Material>{{7, 9}}));
    EXPECT_EQ(get(1, 1).highestTimes, 2);
    EXPECT_FALSE(get(2, 3).materials);
}
