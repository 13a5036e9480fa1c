#pragma once

#include "runtime/row.h"

namespace standin {

class Account;

/// Refuses the lair of a neo boss that has not been opened.
void checkLairOpened(Account& account, const Row& abyss);
/// The party goes on from a layer that it has cleared, with that score: it fills the gift meter, and a boss gives up
/// the key to the next area.
void passLayer(Account& account, const Row& abyss, std::int64_t score);
/// Opens the area after the last one opened with its key, as the player's tap on its gate does: the party stands at
/// its first entrance.
void openNextArea(Account& account);
/// Opens the lair of a neo boss with what it costs, as the player's tap on its gate does.
void openNeoLair(Account& account, int neoID);
/// Claims the rewards of every level reached and not yet claimed, as the player's claim does: their items, and their
/// experience for the team.
void claimLevelRewards(Account& account);

}
