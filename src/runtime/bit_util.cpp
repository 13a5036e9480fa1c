/*
 * Finds the word and bit of a numbered flag and reads or changes single bits, with each left shift
 * checked for lost bits.
 */
#include "runtime/bit_util.h"

#include "base/error.h"

#include <algorithm>
#include <limits>

namespace BitUtil {
namespace {

constexpr int kValueBits = std::numeric_limits<Word>::digits;

}

// An exact multiple is the last bit of its word: with 32 flags a word, flag 32 gives {1, 32} and
// flag 33 gives {2, 1}.
Place split(int sector, int index) {
    if (sector < 1) fail("a word cannot hold {} flags", sector);
    const int position = index % sector;
    return position == 0 ? Place{index / sector, sector} : Place{index / sector + 1, position};
}

Word getBitByIndex(Word word, int index) {
    return index < 1 || index > kValueBits ? 0 : word & lshift(1, index - 1);
}

// Unlike getBitByIndex, which answers 0, an index outside 1 to 63 is an error here, raised by
// lshift.
Word setBitByIndex(Word word, int index, int value) {
    const Word bit = lshift(1, index - 1);
    return value > 0 ? word | bit : word & ~bit;
}

Word lshift(Word a, int bits) {
    if (bits < 0 || bits >= kValueBits || ((a << bits) >> bits) != a) fail("{} cannot be shifted by {} bits", a, bits);
    return a << bits;
}

Word rshift(Word a, int bits) {
    // Shifting by 64 or more is undefined, so the count stops at 63, which leaves 0 or, for a
    // negative word, -1.
    return bits < 0 ? lshift(a, -bits) : a >> std::min(bits, kValueBits);
}

}
