#pragma once

#include <cstdint>
#include <optional>

/// Every clock that the game reads, in seconds. They run with the machine's until `freeze` hands them to the caller.
namespace engine::clock {

/// Since 1970, with a fraction.
double wall();
/// Since the process started; never goes back, whatever happens to the wall clock.
double monotonic();
/// The processor time that the process has used. While frozen it moves with the other two.
double processor();

/// Stops all clocks: from now on only `advance` and `setWall` move them.
void freeze();
bool isFrozen();
/// Moves all clocks on, frozen or not.
void advance(double seconds);
/// Sets the wall clock alone, as a player who changes the device's date does.
void setWall(double secondsSince1970);

/// A moment in the device's time zone.
struct Calendar {
    int year = 1970;
    int month = 1; ///< 1 to 12
    int day = 1;   ///< 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5; ///< 1 is Sunday, 7 Saturday
    int yearDay = 1; ///< 1 to 366
    bool daylightSaving = false;
};

/// How many seconds the device's zone is ahead of UTC at `time`, daylight saving included.
int zoneOffset(double time = wall());
/// Fixes the zone; absent goes back to the machine's.
void setZoneOffset(std::optional<int> secondsAheadOfUtc);

/// While one lives the zone is fixed at `secondsAheadOfUtc`; then it is what it was. So a server that runs in the
/// client's process, or on a host in another zone, reads its calendar in the zone that it declares.
class ZoneScope {
public:
    explicit ZoneScope(int secondsAheadOfUtc);
    ~ZoneScope();
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<int> before_;
};
/// Whether a `ZoneScope` lives: the calendar being read is then the server's own.
bool zoneScoped();

/// An `Error` for a time that no calendar holds.
Calendar localCalendar(double time);
Calendar utcCalendar(double time);
/// Reads the year to the second; a value beyond its range carries over, so day 32 is in the next month.
std::int64_t fromLocalCalendar(const Calendar& calendar);
std::int64_t fromUtcCalendar(const Calendar& calendar);

}
