/*
 * Unpacks text that is stored either plain or as LZW codes, told apart by the first byte. The
 * dictionary is rebuilt while decoding and holds only positions in the output, so no entry copies
 * text. Malformed codes give an absent result.
 */
#include "base/lzw.h"

#include <vector>

namespace Lzw {
namespace {

constexpr std::size_t kFirstEntry = 256;
constexpr std::size_t kEntryCount = 65536 - kFirstEntry;

/// Every dictionary entry is a stretch of the output so far.
struct Stretch {
    std::size_t start = 0;
    std::size_t length = 0;
};

std::optional<std::string> decodeCodes(std::string_view codes, std::size_t limit) {
    if (codes.empty() || codes.size() % 2 != 0) return std::nullopt;

    std::string text;
    std::vector<Stretch> dictionary;
    Stretch previous;
    for (std::size_t i = 0; i < codes.size(); i += 2) {
        const std::size_t code = static_cast<unsigned char>(codes[i]) + 256 * static_cast<unsigned char>(codes[i + 1]);
        const std::size_t start = text.size();
        if (code < kFirstEntry) {
            text += static_cast<char>(code);
        } else if (code - kFirstEntry < dictionary.size()) {
            const Stretch entry = dictionary[code - kFirstEntry];
            text.append(text, entry.start, entry.length);
        } else if (i > 0) {
            // A code past the dictionary stands for the previous stretch plus that stretch's own
            // first byte. After code 97, code 256 adds "a" and "a", so the text becomes "aaa".
            text.append(text, previous.start, previous.length);
            text += text[previous.start];
        } else {
            return std::nullopt;
        }
        if (text.size() > limit) return std::nullopt;

        if (i > 0) {
            if (dictionary.size() == kEntryCount) dictionary.clear();
            // One byte longer than the previous stretch: the extra byte is the first of the
            // stretch just written.
            dictionary.push_back({previous.start, previous.length + 1});
        }
        previous = {start, text.size() - start};
    }
    return text;
}

}

std::optional<std::string> decompress(std::string_view packed, std::size_t limit) {
    if (packed.starts_with('u')) return std::string(packed.substr(1));
    if (packed.starts_with('c')) return decodeCodes(packed.substr(1), limit);
    return std::nullopt;
}

}
