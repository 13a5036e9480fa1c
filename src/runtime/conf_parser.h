#pragma once

#include "base/value.h"

#include <optional>
#include <string>
#include <string_view>

/// Configuration text: lines of key=value, where "a.b" nests and "true", "false" and numbers are converted.
namespace ConfParser {

/// Always an object. Lines end at line breaks, or at `separator` when one is given.
Value parse(std::string_view contents, std::string_view separator = {});

/// The entries of the file at `path`, which is no resource; absent when there is no such file.
std::optional<Value> getLocalData(const std::string& path);

}
