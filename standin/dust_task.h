#pragma once

#include <cstdint>
#include <string_view>

namespace standin {

class Account;

/// Counts what the player did toward every commission of that kind (`kind` of "dust_pass_achieve").
void countDustTask(Account& account, std::string_view kind, std::int64_t amount = 1);
/// For a commission of a height reached: its count becomes `value` unless it stands higher.
void reachDustTask(Account& account, std::string_view kind, std::int64_t value);

}
