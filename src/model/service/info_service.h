#pragma once

#include "runtime/event_name.h"

/// The player's questions to customer service. Changes are told as "service".
namespace InfoService {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"service"};

int countRedot();

}
