#pragma once

#include "model/drop/reward_info.h"

#include <vector>

/// What a sale brings in, by the sheets.
struct SellValue {
    /// The tab's currency; 0 for a tab without one.
    ItemCount price;
    std::vector<ItemCount> others;
};

/// `entries` are of one tab of the sell counter, other than that of items. Only the sum is rounded.
SellValue sellValueOf(int tabIndex, const std::vector<rewardInfo>& entries);
/// An item has a price of its own.
ItemCount sellValueOf(const ItemCount& items);
