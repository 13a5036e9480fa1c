#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class Row;

/// An amount of one item: the form of costs, and of item rewards in sheets.
struct ItemCount {
    int base_id = 0;
    std::int64_t num = 0;

    bool operator==(const ItemCount&) const = default;
};

/// Two numbered column families as a list: `itemCounts(row, "cost_id_", "cost_num_")`.
std::vector<ItemCount> itemCounts(const Row& row, std::string_view idPrefix, std::string_view numPrefix);
