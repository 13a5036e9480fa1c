#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Texts come from other players too, so nothing here throws: a byte that is not UTF-8 counts as one U+FFFD.
namespace Utf8 {

bool isValid(std::string_view text);
std::string repaired(std::string_view text);

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view codePoints);
std::string encode(char32_t codePoint);

/// The number of characters.
std::size_t length(std::string_view text);
/// One view into `text` for each character.
std::vector<std::string_view> characters(std::string_view text);
/// At most the first `count` characters.
std::string_view prefix(std::string_view text, std::size_t count);

}
