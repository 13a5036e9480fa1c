#pragma once

#include "proto/records/drop.h"

#include <vector>

namespace standin {

class Account;

/// The stage of a star of the wild map has been won: the star is the spot's, with its growth. Returns the star's
/// rewards, granted, for the reply of the stage to show with its own.
std::vector<proto::serverReward> passWildStar(Account& account);
/// Whether a star of any spot has been won.
bool hasWonWildStar(Account& account);

}
