#pragma once

#include "base/callback.h"
#include "base/value.h"
#include "engine/host.h"

#include <deque>
#include <string>
#include <string_view>

/// The host application on a desktop, in process. It stands behind both routes of `engine::host`. Operations and
/// callbacks are named here without the method prefix.
namespace engine::desktop_host {

/// What `GetConfig` answers. Where `config` is silent the host adds what it knows of the device.
void setConfig(Value config);
/// Lets links open in the player's browser. Off at first, so that no test ever starts one.
void allowBrowser(bool allowed);

struct Call {
    std::string operation;
    /// The same on both routes: the record, or the bare value. `taTrack` has its event's name under "trackName".
    Value argument;
    /// As it travelled: the list of texts on Android, the record on iOS.
    Value sent;
};
/// The latest thousand calls, oldest first.
const std::deque<Call>& calls();
/// The arguments of those of them that went to `operation`.
Value::Array callsTo(std::string_view operation);
void forgetCalls();

/// Gives an operation's answer; null for none. On Android a text is passed on as it is, JSON or not.
using Operation = Callback<Value(const Value& argument)>;
/// Replaces what the host does for `operation`.
void setOperation(const std::string& operation, Operation body);

/// Hands the answer of a deferred operation back to the client; the first call counts, in a later frame.
using Answer = Callback<void(const Value& answer)>;
/// An operation whose answer comes later, as a store's does once the payment is through.
using DeferredOperation = Callback<void(const Value& argument, Answer answer)>;
/// Replaces what the host does for `operation`, which then answers through `answer`.
void setDeferredOperation(const std::string& operation, DeferredOperation body);

/// The host as the process found it: the default platform, its own operations and store, and no configuration, calls
/// or callbacks. For a
/// process that plays one client after another.
void reset();

/// Calls what the client registered as `callback`, in a later frame. False when it has registered nothing.
bool raise(std::string_view callback, const Value& record);

}
