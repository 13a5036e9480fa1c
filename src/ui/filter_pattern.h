#pragma once

#include <string_view>

/// The row picker's filter: a search pattern found anywhere in a text. "." is any character; "%a" letters, "%d"
/// digits, "%l" lower case, "%u" upper case, "%s" spaces, "%w" letters and digits, "%x" hexadecimal digits, "%p"
/// punctuation, "%c" control characters, each capitalised for the complement, and "%" before anything else is that
/// character; "[...]" a set of characters, classes and ranges, "[^...]" its complement; "*", "+", "-" (as few as
/// possible) and "?" after a single item; "^" at the start and "$" at the end anchor it; parentheses mark captures.
namespace FilterPattern {

/// Whether the pattern is found in the text. A malformed pattern (an unclosed set or parenthesis, a lone "%" at the
/// end, a ")" without its "(") matches nothing.
bool find(std::string_view text, std::string_view pattern);

}
