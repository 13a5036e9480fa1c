#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

class Account;
class Server;

/// Opens a stage that these players share, once each stands in the same run (its maps from the same seeds, so that
/// their monsters are the same), and summons them with "camp_summon": each to its own entry, in the order given.
/// `passTotal` is what the stage's goal counts to. Those in the camp see the members go.
void summonToStage(Server& server, const std::vector<Account*>& members, std::int64_t passTotal);
/// One more of the stage's goal is done; every member hears the counts.
void passStage(Server& server, Account& account);
/// The player has left the shared stage for good.
void leaveStage(Account& account);

}
