#pragma once

#include <vector>

/// What the attribute model asks of the battle. Defined in world/battle.
namespace attr::ports {

/// The id of every buff on the living units of the player's side, once for each stack; none while no battle is on.
std::vector<int> buffsOnOwnSide();

/// Buffs that change no attribute are marked, so that their rows are not read again.
bool isNoneAttrBuff(int buffId);
void markNoneAttrBuff(int buffId);

}
