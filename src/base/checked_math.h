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
