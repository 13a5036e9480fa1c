#pragma once

#include <optional>
#include <vector>

class Row;

namespace standin {

class Account;

/// To be told of what the account gains. Records it if the codex has a row for it and lacks it, or has it at a lower
/// quality, which only pets have. `type` is one of `InfoManual::TYPE`.
void recordInCodex(Account& account, int type, int baseID, std::optional<int> quality = {});

/// To be told of the monsters slain in a fight that the party won. Each counts as one win of its monster codex entry,
/// where the player has met that entry.
void countWins(Account& account, const std::vector<int>& monsterIDs);

/// To be told of an abyss layer that the account passes without playing it: every codex entry of a monster that the
/// layer's packs can draw at its level is recorded as met, as its fights would have met it.
void meetMonstersOfLayer(Account& account, const Row& layer);

}
