#pragma once

#include <vector>

/// What the player shows to others.
namespace InfoUserShow {

/// Up to three item ids.
std::vector<int> getMedals();

}
