/*
 * Joins the fight's values with colons, in a fixed order, and returns the MD5 of that text in hex.
 */
#include "rules/arena_seal.h"

#include "base/md5.h"

#include <fmt/format.h>

namespace ArenaSeal {

std::string battleHash(std::int64_t userId, std::int64_t battleIndex, std::int64_t seed, int isWin,
                       std::string_view skillRecord) {
    return Md5::hex(fmt::format("arena:{}:{}:{}:{}:{}", userId, battleIndex, seed, isWin, skillRecord));
}

}
