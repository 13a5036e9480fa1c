#pragma once

#include "base/callback.h"
#include "base/value.h"

#include <string>
#include <string_view>

/// The way to everything that only the host application can do: channel login, payment, links, the clipboard.
/// On Windows and other platforms nothing is sent and no answer ever comes.
namespace HostBridge {

using OnAnswer = Callback<void(const Value& record)>;

/// Sends the operation `name`. `params` is a record, a bare text or number, or null for an empty record. Most
/// operations never answer. An answer that is not JSON is logged and arrives as an empty record.
void call(std::string_view name, const Value& params = {}, OnAnswer callback = {});

/// Lets the host invoke `callback` under `name`, in place of any earlier one.
void registerCallback(std::string_view name, OnAnswer callback);

}

namespace ExternalGeneral {

/// Has the host end the application. Android only.
void exit();

}

namespace Notification {

/// The hook for refreshing local notifications. The game has none, so it does nothing.
void refreshNotification();

}

namespace VideoPlayer {

/// Plays a video over the whole screen, then calls `onComplete`: at once, on a platform without a player.
void playVideo(const std::string& path, Callback<void()> onComplete);
/// Ends the video early. Only the iOS player can be stopped.
void stop();

}
