#pragma once

namespace standin {

class Account;

/// The stage of a star of the wild map has been won: the star is the spot's, with its rewards and growth.
void passWildStar(Account& account);
/// Whether a star of any spot has been won.
bool hasWonWildStar(Account& account);

}
