/*
 * Checks how InfoReclaim::removeBought renumbers a list in place, using entries that differ just
 * in their index.
 */
#include "model/reclaim/info_reclaim.h"

#include <gmock/gmock.h>

namespace {

std::vector<int> indexesOf(const std::vector<InfoReclaim::Entry>& entries) {
    std::vector<int> indexes;
    for (const auto& entry : entries) indexes.push_back(entry.index);
    return indexes;
}

TEST(ReclaimList, BuyingOneMovesOnlyTheHigherEntriesDown) {
    const auto entriesAt = [](std::vector<int> indexes) {
        std::vector<InfoReclaim::Entry> entries;
        for (const int index : indexes) entries.push_back({.reward = {.type = DropType::CARD}, .index = index});
        return entries;
    };
    struct Case {
        std::vector<int> before;
        int bought;
        std::vector<int> after;
    };
    // From 5, 3, 1, buying 3 removes that entry, turns 5 into 4 and leaves 1 alone, while buying 1
    // moves the others to 4 and 2. The order of the list is kept.
    for (const auto& [before, bought, after] :
         {Case{{5, 3, 1}, 3, {4, 1}}, Case{{5, 3, 1}, 5, {3, 1}}, Case{{5, 3, 1}, 1, {4, 2}}, Case{{0}, 0, {}}}) {
        auto entries = entriesAt(before);
        InfoReclaim::removeBought(entries, bought);
        EXPECT_EQ(indexesOf(entries), after) << "bought " << bought;
    }
}

}
