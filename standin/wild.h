#pragma once

namespace standin {

class Account;

/// The stage of a star of the wild map has been won: the star is the spot's, with its rewards and growth.
void passWildStar(Account& account);

}
