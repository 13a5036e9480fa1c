#pragma once

#include "model/hero/hero_ref.h"

#include <vector>

/// The teams that stages prescribe.
namespace StageUtils {

std::vector<HeroRef> getFixedHero();

}
