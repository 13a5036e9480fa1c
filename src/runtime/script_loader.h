#pragma once

#include "engine/script.h"

#include <string_view>

namespace ScriptLoader {

/// What the script resource yields; it may be a bare expression. Nil when the file is missing, is empty or does not
/// compile. An error while it runs reaches the caller.
engine::ScriptValue load(std::string_view path);

/// From now on the scripts of this code package take the place of the resources of their names. A package is a JSON
/// object from a path under "res/" to a script's text; anything else is logged and passed over.
void loadPackage(std::string_view bytes);
void forgetPackages();

}
