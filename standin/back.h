#pragma once

#include <cstdint>
#include <string_view>

namespace standin {

class Account;

/// Opens an event of that kind of "back" for the account now, as for a player who has just come back: day 1 signed,
/// every task line at its first step. Returns the event's id. The stand-in does so by itself at the first login after
/// seven days away.
std::int64_t makeReturning(Account& account, int baseID = 1);
/// Counts what the player did toward the task lines of that kind (`achieve_type`) of every open event.
void countBackTask(Account& account, std::string_view kind, std::int64_t amount = 1);

}
