#pragma once

#include <compare>
#include <cstdint>
#include <limits>

/// Arithmetic on numbers that came from outside, which may be any 64-bit value: none of it overflows.

/// The sum or difference, stopped at the ends of the 64 bits.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

/// A sort key that orders its value from high to low, in place of negating it, which overflows on the lowest value:
/// `std::tuple(Descending(hero.level), *hero.id)`.
template <class T>
struct Descending {
    T value;

    explicit Descending(T value) : value(value) {}

    friend bool operator==(const Descending& a, const Descending& b) { return a.value == b.value; }
    friend auto operator<=>(const Descending& a, const Descending& b) { return b.value <=> a.value; }
};

/// A double holds every whole number up to this exactly, and not all of those above it.
constexpr std::int64_t kLargestExactInDouble = std::int64_t{1} << 53;

/// The whole part of a figure that the game worked out in doubles from outside numbers, stopped at the ends of what
/// a double holds exactly; not a number gives 0. A plain cast of a value beyond 64 bits is undefined.
inline std::int64_t wholeWithinExact(double value) {
    if (!(value == value)) return 0;
    constexpr auto kEnd = static_cast<double>(kLargestExactInDouble);
    return static_cast<std::int64_t>(value < -kEnd ? -kEnd : value > kEnd ? kEnd : value);
}

/// A count from outside as the int that screens and lists take: none below 0, and no more than an int holds.
inline int countWithinInt(std::int64_t count) {
    return static_cast<int>(count < 0                                 ? 0
                            : count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                      : count);
}

/// An id from outside as the int that sheet rows are keyed by. One that an int cannot hold names no row: a plain cast
/// would read 4294967396 as 100.
inline bool fitsIntID(std::int64_t id) {
    return id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max();
}

/// The whole part of a figure worked out from outside numbers, stopped at the ends of an int; not a number gives 0.
inline int wholeWithinInt(double value) {
    if (!(value == value)) return 0;
    constexpr auto kLow = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto kHigh = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

/// Whether the day index of a time from outside, in seconds since 1970, fits an int with a day to spare for any time
/// zone: the clock's day of one beyond that throws.
inline bool hasDayIndex(double seconds) {
    constexpr double kSecondsPerDay = 86400;
    constexpr double kFarthest = (static_cast<double>(std::numeric_limits<int>::max()) - 1) * kSecondsPerDay;
    return (seconds < 0 ? -seconds : seconds) < kFarthest;
}
