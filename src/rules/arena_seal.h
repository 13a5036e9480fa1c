#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// What seals an arena fight's report: the server takes the result only with the value made from the fight it
/// started and the inputs reported with it.
namespace ArenaSeal {

std::string battleHash(std::int64_t userId, std::int64_t battleIndex, std::int64_t seed, int isWin,
                       std::string_view skillRecord);

}
