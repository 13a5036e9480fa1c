#pragma once

#include "base/ref.h"

class Unit;

/// Plays story scripts. "drama_over" tells that one has ended.
namespace DramaManager {

/// A story is playing.
inline bool opening = false;

/// The unit that the next story speaks of without naming it.
void presetUnit(const Ref<Unit>& unit);

}
