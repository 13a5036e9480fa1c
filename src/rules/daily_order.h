#pragma once

#include "runtime/row.h"

#include <vector>

/// The daily offers and the extra reward for paying, which client and server draw alike from the day number.
namespace DailyOrder {

struct Offer {
    int priceType = 0;
    Row row; ///< Of "daily_order".
};

/// One offer of each price type for the daily offer level, in ascending price type.
std::vector<Offer> offers(std::int64_t level, int day);
/// The row of "daily_order_reward" for that day.
Row reward(int day);

}
