#pragma once

#include "base/callback.h"
#include "proto/records/item.h"
#include "runtime/row.h"

#include <optional>

/// The limits on how many of an item the abyss gives in a period.
namespace ItemLimit {

struct Player {
    std::int64_t id = 0;
    double now = 0;
    /// The server's, in seconds east of UTC.
    double zone = 0;
    Callback<std::optional<proto::itemLimitInfo>(int itemID)> recordOf;
};

bool isLimited(const Row& item);
/// The drops of the present period.
int count(const Player& player, const Row& item);
/// Always the same for one player, period and item.
int limit(const Player& player, const Row& item);
/// The chance that the item still drops. Absent when neither it nor what it converts into is being counted.
std::optional<double> factor(const Player& player, int itemID);

}
