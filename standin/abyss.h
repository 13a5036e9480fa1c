#pragma once

#include "runtime/row.h"

namespace standin {

class Account;

/// Refuses the lair of a neo boss that has not been opened.
void checkLairOpened(Account& account, const Row& abyss);
/// The party goes on from a layer that it has cleared, with that score: it fills the gift meter, and a boss gives up
/// the key to the next area.
void passLayer(Account& account, const Row& abyss, std::int64_t score);
/// Claims the rewards of every level reached and not yet claimed, as the player's claim does: their items, and their
/// experience for the team.
void claimLevelRewards(Account& account);

}
