#pragma once

#include "base/callback.h"

#include <string>

// The callbacks of requests: all that a model's header needs of the connection. Each may be absent, and each may be
// given as a function without parameters.

template <class Request>
using OnReply = Callback<void(const typename Request::Reply&)>;

template <class Push>
using OnPush = Callback<void(const Push&)>;

/// For an operation that passes nothing on.
using OnSuccess = Callback<void()>;

/// Takes the reply's `err`, which the player has already been shown.
using OnError = Callback<void(const std::string& err)>;
