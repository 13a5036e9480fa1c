#pragma once

#include "runtime/event_name.h"

/// The screens that the battle HUD opens.
namespace BattleHudLinks {

/// The developer's attribute panel, which the developer tools answer, is asked for under this event.
inline constexpr EventName kOpenAttrDebug{"attr_debug_open"};

void openAttrDebug();

}
