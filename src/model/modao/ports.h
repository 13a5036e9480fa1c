#pragma once

/// What the mana pool asks of the layers above it.
namespace modao::ports {

// Defined in world/battle.
bool isBattleOn();
/// 0 before a battle starts.
int battleFrame();

/// Whether the battle-balance emulator runs. Defined in devtools/.
bool isEmulating();

}
