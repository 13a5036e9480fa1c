/*
 * Provides the wall, monotonic and processor clocks and turns times into calendars and back. Each
 * clock is a machine clock plus a shift; once `frozen` is set, the shift alone is the reading,
 * which is how `advance` and `setWall` take control. The local calendar functions use `fixedZone`
 * when there is one and the machine's zone otherwise.
 */
#include "engine/clock.h"

#include "base/error.h"

#include <cmath>
#include <ctime>
#include <utility>

namespace engine::clock {
namespace {

constexpr int kFirstYear = 1900;
constexpr double kFarthestTime = 1e15; // keeps the year inside an int

bool frozen = false;
std::optional<int> fixedZone;
int liveScopes = 0;

/// One of the machine's clocks, shifted. While frozen the shift is all there is.
struct Source {
    clockid_t id;
    double shift = 0;

    double machine() const {
        timespec time{};
        clock_gettime(id, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }
    double read() const { return frozen ? shift : machine() + shift; }
};

Source wallSource{CLOCK_REALTIME};
Source processorSource{CLOCK_PROCESS_CPUTIME_ID};
// Shifted by its own reading at startup, so that it counts from about 0.
Source monotonicSource{CLOCK_MONOTONIC, -Source{CLOCK_MONOTONIC}.machine()};

std::tm split(double time, std::tm* (*convert)(const std::time_t*, std::tm*)) {
    // Written as a negation so that NaN is refused as well.
    if (!(std::abs(time) < kFarthestTime)) fail("{} is not a time", time);
    // Rounds down also before 1970: -0.5 belongs to second -1, where a plain cast would give 0.
    const auto whole = static_cast<std::time_t>(std::floor(time));
    std::tm parts{};
    convert(&whole, &parts);
    return parts;
}

Calendar toCalendar(const std::tm& parts) {
    return {.year = parts.tm_year + kFirstYear,
            .month = parts.tm_mon + 1,
            .day = parts.tm_mday,
            .hour = parts.tm_hour,
            .minute = parts.tm_min,
            .second = parts.tm_sec,
            .weekday = parts.tm_wday + 1,
            .yearDay = parts.tm_yday + 1,
            .daylightSaving = parts.tm_isdst > 0};
}

// The weekday, day of the year and daylight saving flag are not read; -1 leaves it to `mktime` to
// find out whether daylight saving applies.
std::tm toParts(const Calendar& calendar) {
    return {.tm_sec = calendar.second,
            .tm_min = calendar.minute,
            .tm_hour = calendar.hour,
            .tm_mday = calendar.day,
            .tm_mon = calendar.month - 1,
            .tm_year = calendar.year - kFirstYear,
            .tm_isdst = -1};
}

}

double wall() {
    return wallSource.read();
}

double monotonic() {
    return monotonicSource.read();
}

double processor() {
    return processorSource.read();
}

void freeze() {
    if (frozen) return;
    // Whole seconds, so that sums of steps round alike in every run.
    for (Source* source : {&wallSource, &monotonicSource, &processorSource}) source->shift = std::ceil(source->read());
    // Set only after the shifts are taken, because `read` gives the machine's time only while this
    // is false.
    frozen = true;
}

bool isFrozen() {
    return frozen;
}

void advance(double seconds) {
    if (!(seconds >= 0)) fail("the clocks cannot advance by {} seconds", seconds);
    for (Source* source : {&wallSource, &monotonicSource, &processorSource}) source->shift += seconds;
}

void setWall(double secondsSince1970) {
    // While running, the shift is the distance from the machine: with that at 1000, setting 5000
    // gives 4000, and the clock runs on from 5000.
    wallSource.shift = frozen ? secondsSince1970 : secondsSince1970 - wallSource.machine();
}

int zoneOffset(double time) {
    return fixedZone ? *fixedZone : static_cast<int>(split(time, localtime_r).tm_gmtoff);
}

void setZoneOffset(std::optional<int> secondsAheadOfUtc) {
    fixedZone = secondsAheadOfUtc;
}

// Each scope remembers the zone it replaced, so nested ones must end in reverse order.
ZoneScope::ZoneScope(int secondsAheadOfUtc) : before_(std::exchange(fixedZone, secondsAheadOfUtc)) {
    ++liveScopes;
}

ZoneScope::~ZoneScope() {
    --liveScopes;
    fixedZone = before_;
}

bool zoneScoped() {
    return liveScopes > 0;
}

Calendar localCalendar(double time) {
    // Moves the time by the offset and reads it as UTC: time 0 with an offset of 3600 is 1:00 on 1
    // January 1970.
    return fixedZone ? utcCalendar(time + *fixedZone) : toCalendar(split(time, localtime_r));
}

Calendar utcCalendar(double time) {
    return toCalendar(split(time, gmtime_r));
}

std::int64_t fromLocalCalendar(const Calendar& calendar) {
    if (fixedZone) return fromUtcCalendar(calendar) - *fixedZone;
    std::tm parts = toParts(calendar);
    return std::mktime(&parts);
}

std::int64_t fromUtcCalendar(const Calendar& calendar) {
    std::tm parts = toParts(calendar);
    return timegm(&parts);
}

}
