#pragma once

#include <cstdint>
#include <string_view>

namespace standin {

class Account;

/// Counts what the player did toward the first week's targets of that kind (`kind` of "first_achieve"), while the
/// period is open.
void countFirstAchieve(Account& account, std::string_view kind, std::int64_t amount = 1);

}
