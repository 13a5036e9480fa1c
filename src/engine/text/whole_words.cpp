/*
 * Keeps a set of words and finds the one that a line break would cut. The source is asked lazily:
 * setting it or forgetting only empties the set, and the next lookup away from the text's ends
 * fills it, dropping words that `isKeptWord` refuses.
 */
#include "engine/text/whole_words.h"

#include "base/utf8.h"

#include <algorithm>
#include <unordered_set>

namespace engine::WholeWords {
namespace {

/// Where the scripts without spaces begin, as the line breaker counts them.
constexpr char32_t kFirstSpaceless = 0x2e80;

Callback<std::vector<std::string>()> wordSource;
std::unordered_set<std::u32string> words;
bool isRead = false;

bool isKeptWord(const std::u32string& word) {
    if (word.size() < 2 || word.size() > kLongest) return false;
    const auto isBlank = [](char32_t character) { return character <= U' ' || character == 0x3000; };
    return std::ranges::none_of(word, isBlank) &&
           std::ranges::any_of(word, [](char32_t character) { return character >= kFirstSpaceless; });
}

void readWords() {
    // Set even without a source or words, so an empty result is not asked for at each wrap.
    isRead = true;
    words.clear();
    if (!wordSource) return;
    for (const std::string& word : wordSource()) {
        std::u32string characters = Utf8::decode(word);
        if (isKeptWord(characters)) words.insert(std::move(characters));
    }
}

}

void setSource(Callback<std::vector<std::string>()> source) {
    wordSource = std::move(source);
    forget();
}

void forget() {
    isRead = false;
    words.clear();
}

std::size_t startAcross(std::u32string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return at;
    if (!isRead) readWords();
    if (words.empty()) return at;
    // For `at` 10 the first start is 3, whose eight characters run from 3 to 10. Starts are tried
    // from the left, each with its longest end first.
    const std::size_t earliest = at >= kLongest ? at - kLongest + 1 : 1;
    for (std::size_t start = earliest; start < at; ++start) {
        for (std::size_t end = std::min(text.size(), start + kLongest); end > at; --end) {
            if (words.contains(std::u32string(text.substr(start, end - start)))) return start;
        }
    }
    return at;
}

}
