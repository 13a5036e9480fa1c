#pragma once

#include "base/callback.h"

#include <string>
#include <string_view>
#include <vector>

/// Words of the scripts that are written without spaces, as the names of people and places, which a wrapped line
/// keeps whole: a line that would break inside one breaks before it instead, unless the word begins the line.
namespace engine::WholeWords {

/// In characters. Longer texts are phrases, which may well break.
constexpr std::size_t kLongest = 8;

/// Where the words come from. It is asked again after `forget`, at the first wrap that needs them.
void setSource(Callback<std::vector<std::string>()> source);
/// The words are read from the source again when next needed, as after a change of language.
void forget();

/// The start of the longest word that holds both the character before `at` and the one at it, or `at` if none does.
/// `text` begins where the line does, or earlier: a word that begins there is not taken, as it is wider than a line.
std::size_t startAcross(std::u32string_view text, std::size_t at);

}
