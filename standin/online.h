#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

class Account;
class Server;

/// Opens a stage that these players share, once each stands in the same run (its maps from the same seeds, so that
/// their monsters are the same), and summons them with "camp_summon": each to its own entry, in the order given.
/// `passTotal` is what the stage's goal counts to: the packs to beat. Those in the camp see the members go.
void summonToStage(Server& server, const std::vector<Account*>& members, std::int64_t passTotal);
/// A member has beaten that pack of its shared stage: the first report of each pack counts towards the goal, and every
/// member hears the counts. Nothing for a player in no shared stage.
void passStage(Server& server, Account& account, std::int64_t mapIndex, std::int64_t eventIndex);
/// Whether the player stands in a shared stage whose goal is reached, by whichever members beat its packs.
bool isStagePassed(Account& account);
/// The player has left the shared stage for good.
void leaveStage(Account& account);
/// The others on the player's map see it again as it now is, such as its guild's flag once it has joined, left or
/// changed its guild.
void showAgain(Account& account);

}
