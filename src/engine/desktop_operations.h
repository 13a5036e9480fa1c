#pragma once

#include "engine/desktop_host.h"

#include <map>
#include <string>

namespace engine::desktop_host {

/// Every operation that the desktop host knows, by name. An absent body only takes note of the call.
std::map<std::string, Operation, std::less<>>& operations();
/// Puts back the operations that the host knows by itself.
void resetOperations();
/// Lets `setOperation` replace a deferred operation of that name.
void forgetDeferred(const std::string& operation);
/// What `setConfig` was given.
const Value& configured();
/// What `GetConfig` answers: what `setConfig` was given, over what the host knows of the device.
Value answeredConfig();

}
