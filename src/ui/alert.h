#pragma once

#include "base/callback.h"

#include <string>

/// The one-line toast. There is never more than one: a new message takes the place of the one that is showing.
namespace Alert {

/// `msg` is already translated. `time` is in seconds.
void open(const std::string& msg, double time = 1);
/// Forgets the toast, when the scene goes.
void clear();

/// `observer` hears every message from now on.
void setObserver(Callback<void(const std::string& msg)> observer);

}
