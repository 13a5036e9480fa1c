/*
 * Draws one offer per price type by weight, with the day as seed. A single generator runs through
 * all the groups, so their ascending order decides which draw each gets, and a price type without
 * a fitting row takes none.
 */
#include "rules/daily_order.h"

#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"

#include <map>

namespace DailyOrder {
namespace {

/// An empty bound (absent or 0) does not limit.
bool fitsLevel(const Row& row, std::int64_t level) {
    const std::int64_t low = row.integer("level_min");
    const std::int64_t high = row.integer("level_max");
    // Both bounds are inclusive: 10 and 20 admit levels 10 to 20.
    return (low == 0 || low <= level) && (high == 0 || high >= level);
}

}

std::vector<Offer> offers(std::int64_t level, int day) {
    std::map<std::int64_t, std::vector<Row>> byPrice;
    for (const Row& row : CsvParser::getCsvList("daily_order")) {
        if (fitsLevel(row, level)) byPrice[row.integer("price_type")].push_back(row);
    }
    Random random(day);
    std::vector<Offer> drawn;
    for (const auto& [priceType, rows] : byPrice) {
        const Row row = SheetUtil::getPowerRandomRow(rows, random, "weight");
        if (row) drawn.push_back({static_cast<int>(priceType), row});
    }
    return drawn;
}

Row reward(int day) {
    // Starts afresh from the day, independent of the offers' draws.
    Random random(day);
    return SheetUtil::getPowerRandomRow(CsvParser::getCsvList("daily_order_reward"), random, "weight");
}

}
