#pragma once

#include "engine/script.h"

class CombatUnit;

/// The fixed list of operations that monster scripts see: docs/monsters.md describes them.
namespace UnitScript {

/// Nil for an absent unit.
engine::ScriptValue wrap(const Ref<CombatUnit>& unit);

/// Calls a function of the unit's script, unless it is none. When it fails or does not end, that is logged, and the
/// unit fights on without a script.
void call(CombatUnit& unit, const engine::ScriptValue& function, const engine::ScriptArgs& args = {});

}
