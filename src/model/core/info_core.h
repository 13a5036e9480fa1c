#pragma once

#include "runtime/event_name.h"

/// The weekly wave challenge.
namespace InfoCore {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"core"};

void battleStart();

int countRedot();
/// Starts the challenge again from its first wave.
void retry();

}
