#pragma once

#include <cstdint>
#include <map>

/// What a pet fed at home brings at a feeding reset. The server draws the same from the same seed.
namespace PetFeedRules {

/// Satisfaction counts up to this.
inline constexpr double kFullFeed = 100;

/// The products of the sheet "pet" row `petRowID` drawn from `seed` at satisfaction `feed`: item id to count, only
/// counts above 0. Nothing for a row that the sheet lacks.
std::map<int, int> products(std::int64_t petRowID, double seed, double feed);

}
