/*
 * Turns the device's clock into the server's by adding the difference that setServerTime()
 * measured, and works out days, schedule moments and texts. Until that call, and again after
 * forgetServerTime(), correction and zone are zero. Weekly and fixed-interval schedules share the
 * arithmetic of periodAfter(); monthly ones go through monthOf() and startOfMonth(), which use the
 * same zone so that one undoes the other. The duration texts split their seconds through Duration.
 */
#include "runtime/time.h"

#include "base/checked_math.h"
#include "engine/clock.h"
#include "runtime/localization.h"
#include "runtime/math_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>

namespace Time {
namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;
constexpr double kWeek = kDaysPerWeek * SECONDS_PER_DAY;
/// The epoch began on a Thursday.
constexpr double kFirstMonday = 4 * SECONDS_PER_DAY;
constexpr int kJustNowMinutes = 5;

double startTime = 0;
double serverOffset = 0;
double serverZone = 0;
// Tells a server in UTC, whose zone is 0, from none given yet.
bool serverZoneGiven = false;

// The modulus is floored, so a moment before 1970 still gives an hour from 0 up to 24: -3600 gives
// 23.
double hourOfDay(double shiftedTime) {
    return MathUtil::floorMod(shiftedTime, SECONDS_PER_DAY) / SECONDS_PER_HOUR;
}

// The ordinal of the grid moment strictly after `time`. Adding 1 before flooring moves a time that
// lies on the grid to the following moment: with interval 100 and offset 0, both 200 and 299 give
// 3, the moment 300. The negated test refuses NaN along with zero and negatives.
double periodAfter(double time, double interval, double offset) {
    if (!(interval > 0)) fail("a schedule needs a positive interval, not {}", interval);
    return std::floor((time - offset) / interval + 1);
}

/// The zone in which schedules count their months and first Mondays: the server's once the login has given it, so
/// that a player abroad sees the season open when the server opens it. A server that reads its own calendar, and a
/// client not yet logged in, read the device's.
std::optional<int> scheduleZone() {
    // No place keeps a zone wider than 14 hours from UTC: a server's offset beyond that is not a zone at all.
    constexpr double kWidestZone = 14 * 3600;
    // The negated comparison also turns away NaN, which the cast below could not convert.
    if (!serverZoneGiven || engine::clock::zoneScoped() || !(std::abs(serverZone) <= kWidestZone)) return std::nullopt;
    return static_cast<int>(serverZone);
}

engine::clock::Calendar scheduleCalendar(double time) {
    const auto zone = scheduleZone();
    return zone ? engine::clock::utcCalendar(time + *zone) : engine::clock::localCalendar(time);
}

/// Months are numbered year * 12 + month.
int monthOf(double time) {
    const auto date = scheduleCalendar(time);
    return date.year * kMonthsPerYear + date.month;
}

// Undoes monthOf(). Taking 1 off first keeps December in its year: 2023 * 12 + 12 = 24288 gives
// month 12 of 2023, and 24289 gives January 2024.
double startOfMonth(int month) {
    const engine::clock::Calendar first{.year = (month - 1) / kMonthsPerYear,
                                        .month = (month - 1) % kMonthsPerYear + 1};
    const auto zone = scheduleZone();
    return static_cast<double>(zone ? engine::clock::fromUtcCalendar(first) - *zone
                                    : engine::clock::fromLocalCalendar(first));
}

struct Duration {
    // The parts leave out the larger units, except `allMinutes`: 93784 gives 1 day, 2 hours, 3
    // minutes and 4 seconds, but 1563 minutes in all. NaN becomes 0, since std::max returns its
    // first argument when the comparison fails.
    explicit Duration(double duration) {
        // A duration to a time from outside may be beyond any clock: it shows as the longest that a double holds.
        const std::int64_t total = wholeWithinExact(std::max(0.0, duration));
        days = total / SECONDS_PER_DAY;
        hours = total % SECONDS_PER_DAY / SECONDS_PER_HOUR;
        minutes = total % SECONDS_PER_HOUR / SECONDS_PER_MIN;
        seconds = total % SECONDS_PER_MIN;
        allMinutes = total / SECONDS_PER_MIN;
    }

    std::int64_t days;
    std::int64_t hours;
    std::int64_t minutes;
    std::int64_t seconds;
    std::int64_t allMinutes;
};

}

void init() {
    startTime = time();
}

double lifeTime() {
    return time() - startTime;
}

double time() {
    return engine::clock::wall();
}

// Rounding goes to the nearest hour: a correction of 3725 seconds counts as 3600, one of 1000 as
// none.
double now(bool sharpHour) {
    return time() + (sharpHour ? std::round(serverOffset / SECONDS_PER_HOUR) * SECONDS_PER_HOUR : serverOffset);
}

void setServerTime(double serverTime, double zoneOffset) {
    // Measured at the call: if the device's clock is changed later, now() shifts with it until the
    // next call.
    serverOffset = serverTime - time();
    serverZone = zoneOffset;
    serverZoneGiven = true;
}

void forgetServerTime() {
    serverOffset = 0;
    serverZone = 0;
    serverZoneGiven = false;
}

double getServerTimeOffset() {
    return serverOffset;
}

double getTimezoneOffset() {
    return serverZone;
}

double nowHour() {
    return hourOfDay(now() + serverZone);
}

double localHour() {
    return hourOfDay(time() + engine::clock::zoneOffset());
}

double getLocalTimezone() {
    return static_cast<double>(engine::clock::zoneOffset()) / SECONDS_PER_HOUR;
}

// With a zone of 28800, time 57599 is still day 0 and 57600 is day 1.
int getDay(double time) {
    return toInteger(std::floor((time + serverZone) / SECONDS_PER_DAY));
}

int getToday() {
    return getDay(now());
}

double getTimeByDay(int day) {
    return static_cast<double>(day) * SECONDS_PER_DAY;
}

bool checkDayPassed(double time) {
    // A time from outside may lie beyond any day that an int counts: long before today, or long after.
    if (!hasDayIndex(time)) return time < 0;
    return getToday() > getDay(time);
}

// The grid is anchored at a Monday, since whole weeks from the epoch would fall on Thursdays.
double getNextMomentWeek(double time, double offset) {
    return getNextMomentInterval(time, kWeek, offset + kFirstMonday);
}

double getNextMomentInterval(double time, double interval, double offset) {
    return periodAfter(time, interval, offset) * interval + offset;
}

// `zone` is added to a midnight that startOfMonth() has already placed in the schedules' zone.
// When both are the server's 28800 they cancel, and the moment is midnight UTC on the first, plus
// `offset`.
double getNextMomentMonth(double time, double offset, double zone) {
    return startOfMonth(getSharpMonth(time, offset, zone)) + zone + offset;
}

int getSharpWeek(double time, double offset) {
    return getSharpInterval(time, kWeek, offset + kFirstMonday);
}

int getSharpInterval(double time, double interval, double offset) {
    return toInteger(periodAfter(time, interval, offset));
}

// A month's moment that is reached exactly counts as past, so the ordinal is then the next
// month's.
int getSharpMonth(double time, double offset, double zone) {
    const int month = monthOf(time);
    return startOfMonth(month) + zone + offset <= time ? month + 1 : month;
}

// Compares ordinals, so one moment in between is enough. The negated offset puts the moments at
// multiples of the interval less `offset`: an interval of 86400 with 28800 has them at 57600,
// 144000 and so on, midnight in a zone 8 hours east.
bool checkMomentPassed(double time, double interval, double offset) {
    return periodAfter(time, interval, -offset) < periodAfter(now(), interval, -offset);
}

Date localDate(double time) {
    const auto local = engine::clock::localCalendar(time);
    const int weekday = local.weekday == 1 ? kDaysPerWeek : local.weekday - 1;
    return {local.year, local.month, local.day, local.hour, local.minute, local.second, weekday};
}

double getFistDayInMonth(double time) {
    return startOfMonth(monthOf(time));
}

double getFirstDayInNextMonth(double time) {
    return startOfMonth(monthOf(time) + 1);
}

// Adding 7 keeps the sum positive for the modulus: Sunday gives 8 % 7 = 1 day, Tuesday 6.
double caculateFirstWeekOffset(double time) {
    // The calendar's weekday counts from Sunday as 1, so Monday is 2.
    return (kDaysPerWeek + 2 - scheduleCalendar(time).weekday) % kDaysPerWeek * SECONDS_PER_DAY;
}

double getFirstWeekTimeInMonth(double time) {
    const double firstDay = getFistDayInMonth(time);
    return firstDay + caculateFirstWeekOffset(firstDay);
}

double getFirstWeekTimeInNextMonth(double time) {
    return getFirstWeekTimeInMonth(getFirstDayInNextMonth(time));
}

// A `time` exactly at the first Monday's midnight returns that moment itself, unlike
// getNextMomentWeek(), which would go on to the following one.
double getFirstWeekTimeNearst(std::optional<double> time) {
    const double moment = time.value_or(std::floor(now()));
    const double thisMonths = getFirstWeekTimeInMonth(moment);
    return moment <= thisMonths ? thisMonths : getFirstWeekTimeInNextMonth(moment);
}

std::string showPassed(double duration) {
    const Duration span(duration);
    if (span.days > 0) return getSrcText("%d天前", span.days);
    if (span.hours > 0) return getSrcText("%d小时前", span.hours);
    if (span.minutes > kJustNowMinutes) return getSrcText("%d分钟前", span.minutes);
    return getSrcText("刚刚");
}

std::string showSec(double duration) {
    const Duration span(duration);
    if (span.days > 0) return getSrcText("%d天%d小时%d分%d秒", span.days, span.hours, span.minutes, span.seconds);
    if (span.hours > 0) return getSrcText("%d小时%d分%d秒", span.hours, span.minutes, span.seconds);
    if (span.minutes > 0) return getSrcText("%d分%d秒", span.minutes, span.seconds);
    return getSrcText("%d秒", span.seconds);
}

std::string showMin(double duration, bool simple) {
    const Duration span(duration);
    const bool onTheHour = simple && span.minutes == 0;
    if (span.days > 0 && onTheHour) return getSrcText("%d天%d小时%d分", span.days, span.hours, span.minutes);
    if (span.days > 0) return getSrcText("%d天%d小时", span.days, span.hours);
    if (span.hours > 0 && onTheHour) return getSrcText("%d小时", span.hours);
    if (span.hours > 0) return getSrcText("%d小时%d分", span.hours, span.minutes);
    if (span.minutes > 0) return getSrcText("%d分钟", span.minutes);
    return getSrcText("%d秒", span.seconds);
}

std::string showDay(double duration) {
    return getSrcText("%d天", Duration(duration).days);
}

// 3599 gives "59:59" and 3600 gives "1:00:00".
std::string format(double duration) {
    return duration >= SECONDS_PER_HOUR ? formatHour(duration) : formatMinite(duration);
}

std::string formatHour(double duration, std::string_view pattern) {
    const Duration span(duration);
    return StringUtil::format(pattern, span.hours, span.minutes, span.seconds);
}

// Minutes run on past 59, so 3700 seconds give "61:40".
std::string formatMinite(double duration, std::string_view pattern) {
    const Duration span(duration);
    return StringUtil::format(pattern, span.allMinutes, span.seconds);
}

std::string showDate(double time) {
    const Date date = localDate(time);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", date.year, date.month, date.day, date.hour, date.minute);
}

std::string ymdFormat(double time, bool simple) {
    return StringUtil::ymdFormat(time, simple);
}

std::string ymdtFormat(double time, bool simple) {
    return StringUtil::ymdtFormat(time, simple);
}

std::string mdtFormat(double time, bool simple) {
    return StringUtil::mdtFormat(time, simple);
}

}
