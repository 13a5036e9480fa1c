/*
 * Reads two numbered column families of a row side by side and turns each pair into an
 * `ItemCount`, with the amount in 64 bits.
 */
#include "model/item/item_count.h"

#include "runtime/sheet_util.h"

std::vector<ItemCount> itemCounts(const Row& row, std::string_view idPrefix, std::string_view numPrefix) {
    std::vector<ItemCount> counts;
    for (const Row& entry : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"base_id", "num"})) {
        counts.push_back({entry.integer("base_id"), entry.integer64("num")});
    }
    return counts;
}
