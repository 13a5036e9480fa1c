#pragma once

#include "base/value.h"

#include <optional>
#include <string>
#include <string_view>

/// Values as literal text: numbers, true and false, quoted texts, and records and lists in braces.
namespace Serialize {

/// Absent for null. `nest` is the indentation level of the outermost fields.
std::optional<std::string> serialize(const Value& value, int nest = 1);

/// Reads a literal, with or without "return" before it, and runs nothing. Null when the text is no literal.
/// A record whose keys are the numbers 1 to n becomes an array.
Value unserialize(std::string_view text);

}
