#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The clock that game logic reads: seconds since 1970, on the server's clock, with days in the server's zone.
namespace Time {

constexpr int SECONDS_PER_DAY = 86400;
constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_MIN = 60;

void init();
/// The seconds since `init`.
double lifeTime();
/// The device's clock, uncorrected.
double time();
/// The server's time. With `sharpHour` the correction is rounded to whole hours.
double now(bool sharpHour = false);

/// `zoneOffset` is in seconds east of UTC.
void setServerTime(double serverTime, double zoneOffset = 0);
/// Forgets the server's clock and zone, as before the first login: the device's clock and zone count again.
void forgetServerTime();
double getServerTimeOffset();
double getTimezoneOffset();
/// The hour of the day, with its fraction, in the server's zone.
double nowHour();
/// The same on the device's clock and in its zone.
double localHour();
/// The device's zone in hours east of UTC.
double getLocalTimezone();

/// Day indices change at midnight in the server's zone.
int getDay(double time = now());
int getToday();
/// Not corrected for the zone.
double getTimeByDay(int day);
bool checkDayPassed(double time);

// Moments of schedules: the first one strictly after `time`, and the ordinal of the period that it ends. Weeks know
// no zone and begin on Monday; months are read on the schedules' calendar, which is in the server's zone once the
// login has given it (and while a server reads its own), else in the device's.

double getNextMomentWeek(double time, double offset = 0);
double getNextMomentInterval(double time, double interval, double offset = 0);
double getNextMomentMonth(double time, double offset = 0, double zone = getTimezoneOffset());
int getSharpWeek(double time, double offset = 0);
int getSharpInterval(double time, double interval, double offset = 0);
int getSharpMonth(double time, double offset = 0, double zone = getTimezoneOffset());
/// Whether a moment of the grid has come since `time`. Here the offset is added.
bool checkMomentPassed(double time, double interval, double offset = 0);

/// A moment on the device's calendar.
struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    /// 1 is Monday, 7 Sunday.
    int weekday = 4;
};

Date localDate(double time);

// Midnights on the schedules' calendar. A month's first week begins on its first Monday.

double getFistDayInMonth(double time);
double getFirstDayInNextMonth(double time);
/// The seconds, in whole days, to the next Monday; 0 on a Monday.
double caculateFirstWeekOffset(double time);
double getFirstWeekTimeInMonth(double time);
double getFirstWeekTimeInNextMonth(double time);
/// This month's first Monday unless `time` (by default now) is after it, else the next month's.
double getFirstWeekTimeNearst(std::optional<double> time = std::nullopt);

// Durations in the current language. A negative one shows as 0.

/// "3小时前", or "刚刚" for five minutes and less.
std::string showPassed(double duration);
/// Down to the second.
std::string showSec(double duration);
/// The two largest units.
std::string showMin(double duration, bool simple = false);
std::string showDay(double duration);
/// "1:02:03" from an hour on, else "2:03".
std::string format(double duration);
/// Whole days are left out.
std::string formatHour(double duration, std::string_view pattern = "%d:%02d:%02d");
std::string formatMinite(double duration, std::string_view pattern = "%d:%02d");

// Dates on the device's calendar.

/// "2024-03-07 09:05".
std::string showDate(double time);
std::string ymdFormat(double time, bool simple = false);
std::string ymdtFormat(double time, bool simple = false);
std::string mdtFormat(double time, bool simple = false);

}
