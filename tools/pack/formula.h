#pragma once

#include "tools/pack/source.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pack {

/// The text that a name stands for, or absent for an unknown name.
using Variables = std::function<std::optional<std::string>(const std::string& name)>;

/// Replaces each `$(...)` by its result. A lone name may stand for any text; all else is arithmetic.
std::string expandFormulas(std::string text, const Variables& variables, const Place& place);

/// "3..7"
struct Range {
    int first = 0;
    int last = 0;
};
/// Absent for a text of any other form.
std::optional<Range> parseRange(std::string_view text, const Place& place);

/// Whether `c` may stand in the name of a column, a colour or a variable.
bool isNameCharacter(char c);

}
