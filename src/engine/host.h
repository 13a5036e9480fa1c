#pragma once

#include "base/callback.h"
#include "base/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Which platform's paths the game takes. It is a setting: the machine is a desktop either way.
enum class Platform { Android, Ios, Windows, Other };

Platform platform();
/// "android" (the default), "ios", "windows", or whatever other name was set.
const std::string& platformName();
void setPlatformName(std::string_view name);

/// The two routes to the host application. Answers come in a later frame, never during the call.
namespace host {

using TextHandle = Callback<void(const std::string& json)>;
using Listener = Callback<void(const Value& record)>;

/// The host's methods for the bridge's operations are their names behind this.
inline constexpr std::string_view kMethodPrefix = "host";

// Android: static methods that take texts and a handle.
inline constexpr std::string_view kBridgeClass = "com.pelmor.general.Bridge";
inline constexpr std::string_view kBasicClass = "com.pelmor.general.Basic";
inline constexpr std::string_view kVideoClass = "com.pelmor.video.Video";

// iOS: class methods of the application controller that take one record.
inline constexpr std::string_view kRegisterHandler = "registerHandler";

/// How an invocation went. The numbers are the platform's error codes.
enum class Status { Ok = 0, ClassNotFound = -2, MethodNotFound = -3 };

Status callStatic(std::string_view className, std::string_view method, const std::vector<std::string>& arguments = {},
                  TextHandle handle = {});
/// `listener` is the record's member of that name, which a `Value` cannot hold.
Status callController(std::string_view method, const Value& record, Listener listener = {});

}

}
