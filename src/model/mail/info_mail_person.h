#pragma once

#include "runtime/event_name.h"

/// Mail from other players. Changes are told as "mail_person".
namespace InfoMailPerson {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mail_person"};

int countRedot();

}
