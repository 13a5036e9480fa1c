#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/event_name.h"

/// The heroes' expeditions. Changes are told as "travel".
namespace InfoTravel {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"travel"};

int countRedot();

/// Whether a journey that has started names the hero.
bool inTravel(HeroId heroID);

}
