#pragma once

#include "engine/desktop_host.h"

#include <map>
#include <string>

namespace engine::desktop_host {

/// Every operation that the desktop host knows, by name. An absent body only takes note of the call.
std::map<std::string, Operation, std::less<>>& operations();

}
