#pragma once

#include "engine/script.h"

#include <string_view>

namespace ScriptLoader {

/// What the script resource yields; it may be a bare expression. Nil when the file is missing, is empty or does not
/// compile. An error while it runs reaches the caller.
engine::ScriptValue load(std::string_view path);

}
