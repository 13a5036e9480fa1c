#pragma once

#include "runtime/event_name.h"

/// The tower, whose screens are not built yet; the HUD already follows its changes.
namespace InfoTower {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"tower"};

}
