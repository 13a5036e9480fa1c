#pragma once

#include "base/callback.h"

#include <optional>

/// Timers that belong to no node and last across scenes. They run at the start of a frame, in the order they were set;
/// one that is set during that pass waits for the next frame. Each function returns the id for `cancel`, never 0.
namespace engine::Scheduler {

int everyFrame(Callback<void(double seconds)> function);

/// At most once a frame, with the time since its last call.
int every(double seconds, Callback<void(double seconds)> function);

/// Once; with 0 seconds, in the next frame.
int after(double seconds, Callback<void()> function);

/// An unknown id is ignored.
void cancel(int id);
void cancelAll();
/// Whether the timer still waits: neither cancelled nor, once, called.
bool isSet(int id);
/// How many timers wait.
int count();
/// In how many seconds the next timer set by `after` fires; absent when none waits.
std::optional<double> nextOnce();

/// The director calls this once a frame.
void advance(double seconds);
/// How many passes `advance` has begun: the timers of one pass see the same number.
long long passes();

}
