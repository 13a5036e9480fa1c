#pragma once

namespace standin {

class Account;

/// One like from `giver` to `owner`: the giver counts it among the day's, and the owner, if there is one, receives
/// it, as a like received while away unless the owner is on line.
void giveLike(Account& giver, Account* owner);

}
