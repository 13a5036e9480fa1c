/*
 * Converts between UTF-8 and code points and cuts text at character borders. Decoding, counting
 * and cutting all step through takeFirst, so they agree on how broken bytes count: each is a
 * character of its own, even inside a damaged sequence.
 */
#include "base/utf8.h"

#include <utf8cpp/utf8.h>

namespace Utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// Removes the first character from `text`, which must not be empty, and returns it.
char32_t takeFirst(std::string_view& text) {
    auto position = text.begin();
    std::uint32_t codePoint = 0;
    if (utf8::internal::validate_next(position, text.end(), codePoint) != utf8::internal::UTF8_OK) {
        // Dropping a single byte keeps the callers' loops moving and lets the next byte start
        // afresh: "a", 0xFF, "b" gives three characters.
        text.remove_prefix(1);
        return kReplacement;
    }
    text.remove_prefix(position - text.begin());
    return codePoint;
}

}

bool isValid(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::string repaired(std::string_view text) {
    return isValid(text) ? std::string(text) : encode(decode(text));
}

std::u32string decode(std::string_view text) {
    std::u32string codePoints;
    while (!text.empty()) codePoints += takeFirst(text);
    return codePoints;
}

std::string encode(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints) {
        // unchecked::append does not test its input, so surrogates and values above 0x10FFFF are
        // replaced first.
        const bool valid = utf8::internal::is_code_point_valid(static_cast<std::uint32_t>(codePoint));
        utf8::unchecked::append(valid ? codePoint : kReplacement, std::back_inserter(text));
    }
    return text;
}

std::string encode(char32_t codePoint) {
    return encode(std::u32string_view(&codePoint, 1));
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count) takeFirst(text);
    return count;
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        // A broken byte stays as it is in its view; only decoding replaces it.
        result.push_back(prefix(text, 1));
        text.remove_prefix(result.back().size());
    }
    return result;
}

std::string_view prefix(std::string_view text, std::size_t count) {
    std::string_view rest = text;
    for (; count > 0 && !rest.empty(); --count) takeFirst(rest);
    return text.substr(0, text.size() - rest.size());
}

}
