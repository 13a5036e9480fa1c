#pragma once

#include <cstdint>

namespace proto {
struct equipInfo;
}

/// What rerolling a piece's affixes costs.
namespace Reform {

/// In the items that "affix_refresh_need" and "affix_locking_need" of "config" name.
struct Cost {
    std::int64_t reroll = 0;
    std::int64_t locks = 0;
};

int maxLocks(const proto::equipInfo& piece);
/// It goes by how many affixes are locked, not by which.
Cost cost(const proto::equipInfo& piece, int locks);

}
