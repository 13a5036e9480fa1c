#pragma once

#include <cstdint>
#include <string_view>

namespace standin {

class Account;

/// Counts what the player did toward every task of the running pass of that kind (`kind` of "bp_achieve").
void countBpTask(Account& account, std::string_view kind, std::int64_t amount = 1);
/// The running pass's paid tier, as its payment gives it.
void grantPaidBp(Account& account);

}
