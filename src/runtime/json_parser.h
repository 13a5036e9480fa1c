#pragma once

#include "base/ref.h"
#include "base/value.h"

#include <string>
#include <string_view>

/// JSON resources. Each distinct text is decoded once and shared; to change a document, copy it.
namespace JsonParser {

/// The text of a resource file; empty when there is none. A corrupt zlib stream is an `Error` that names the file.
std::string getJsonStr(std::string_view filePath, bool isZlib = false);

/// Absent when the file is missing or is not JSON.
Ref<const Value> parse(std::string_view filePath, bool isZlib = false);
/// Absent when the text is not JSON. `isNew` bypasses the cache.
Ref<const Value> parseStr(std::string_view jsonStr, bool isNew = false);

void clearOnScene();

}
