#pragma once

#include <cstdint>

namespace standin {

class Account;

/// What the raises of a feature's `type` (a column of the sheet "probup") add for the account now: the largest value
/// at its level among the raises of open activities whose level the player has reached; 0 without one. What the value
/// means is the feature's: percentage points of a chance, or a percentage of a rate.
std::int64_t raiseOf(Account& account, int type);

}
