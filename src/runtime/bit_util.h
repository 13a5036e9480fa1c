#pragma once

#include <cstdint>

/// The flag words in which the server keeps one bit for each id. Flags, words and bits count from 1.
namespace BitUtil {

using Word = std::int64_t;

struct Place {
    int section = 1;
    int position = 1;

    bool operator==(const Place&) const = default;
};

/// The word and the bit of flag `index`, when each word holds `sector` flags.
Place split(int sector, int index);

/// The bit's value if it is set, else 0.
Word getBitByIndex(Word word, int index);
/// Sets the bit when `value` is above 0, else clears it.
Word setBitByIndex(Word word, int index, int value);

constexpr Word band(Word a, Word b) {
    return a & b;
}
constexpr Word bor(Word a, Word b) {
    return a | b;
}
constexpr Word bxor(Word a, Word b) {
    return a ^ b;
}
constexpr Word bnot(Word a) {
    return ~a;
}
/// An `Error` when the result does not fit a word.
Word lshift(Word a, int bits);
Word rshift(Word a, int bits);

}
