#pragma once

#include <cstdint>
#include <string_view>

namespace standin {

class Account;

/// Counts what the player did toward every open chain of achievements of that kind (`kind` of "achievement"), and
/// toward the first week's targets of that kind.
void countAchieve(Account& account, std::string_view kind, std::int64_t amount = 1);

}
