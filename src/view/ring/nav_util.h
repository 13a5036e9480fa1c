#pragma once

#include "base/ref.h"

class NAV_base;
class Npc;
class Unit;

/// What happens when the player walks up to a unit.
namespace NavUtil {

/// Opens the unit's ring; absent if it has none. A plain character may greet the player either way.
Ref<NAV_base> createNpcNav(const Ref<Unit>& unit);

// ---- Chance objects (chances.cpp)

/// Stops the player before the object, and tells whether it can be used. Where it helps, a toast says why not.
bool checkChance(const Ref<Npc>& npc);
/// Uses the object, if `checkChance` allows it.
void openChance(const Ref<Npc>& npc);

}
