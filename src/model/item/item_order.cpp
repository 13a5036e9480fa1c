/*
 * Compares two entries by a tuple read from their item rows, with quality negated so that the
 * better one sorts first.
 */
#include "model/item/item_order.h"

#include "model/drop/reward_info.h"
#include "runtime/csv_parser.h"

#include <tuple>

bool byPageAndQuality(const rewardInfo& a, const rewardInfo& b) {
    const auto key = [](const rewardInfo& entry) {
        const Row item = CsvParser::getCsvData("item", entry.baseId());
        return std::tuple(item.integer("page_index"), -item.integer("quality"), item.id());
    };
    return key(a) < key(b);
}
