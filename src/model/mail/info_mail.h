#pragma once

#include "runtime/event_name.h"

/// The system's mail. Changes are told as "mail".
namespace InfoMail {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mail"};

int countRedot();

}
