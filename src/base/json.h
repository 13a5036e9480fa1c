#pragma once

#include "base/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Json {

/// Throws an `Error` that names `source` (a file, a reply) when the text is not JSON.
Value decode(std::string_view text, std::string_view source = "text");

/// The members of the object that `text` holds, each as its key and the text of its value, a view into `text`, left
/// undecoded: a big file of which a few parts are read. The values' own text is checked only once decoded. Throws an
/// `Error` that names `source` when the text is not an object.
std::vector<std::pair<std::string, std::string_view>> members(std::string_view text, std::string_view source = "text");

/// Absent when the text is not JSON.
std::optional<Value> tryDecode(std::string_view text);

/// Compact, with keys in their order. Numbers that are not finite become null, and bytes that are not UTF-8 become
/// U+FFFD, so the result can always be read back.
std::string encode(const Value& value);

}
