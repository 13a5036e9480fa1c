#pragma once

#include <cstdint>
#include <vector>

/// The pieces in which a harvest of coins flies: nearly equal, adding up to it, and slowly more for a larger one.
std::vector<std::int64_t> splitCoins(std::int64_t coins);
