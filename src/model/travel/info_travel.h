#pragma once

#include "model/hero/hero_ref.h"

/// The heroes' expeditions. Changes are told as "travel".
namespace InfoTravel {

int countRedot();

/// Whether a journey that has started names the hero.
bool inTravel(HeroId heroID);

}
