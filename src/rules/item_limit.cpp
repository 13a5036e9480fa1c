/*
 * Thins out the drops of limited items as a player's count nears the period's limit. `factor` asks
 * `ownFactor` about the item and, where set, about what it converts into; `ownFactor` weighs
 * `count` against `limit`. An absent result means not counted, 0 means nothing is left.
 */
#include "rules/item_limit.h"

#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <cmath>

namespace ItemLimit {
namespace {

std::optional<double> ownFactor(const Player& player, const Row& item) {
    if (!isLimited(item) || !player.recordOf(item.id())) return std::nullopt;
    const double most = limit(player, item);
    // Falls with the square root of what is left: 75 counted of 100 gives 0.5. A count above the
    // limit clamps to 0.
    return most > 0 ? std::sqrt(std::max(0.0, most - count(player, item)) / most) : 0;
}

}

bool isLimited(const Row& item) {
    return item && item.isSet("abyss_drop_limit") && item.isSet("limit_refresh_type");
}

int count(const Player& player, const Row& item) {
    if (!isLimited(item)) return 0;
    const auto record = player.recordOf(item.id());
    if (!record) return 0;
    const int type = item.integer("limit_refresh_type");
    const bool isStale = RefreshManager::checkTimePassed(type, player.now, record->abyss_drop_time, player.zone);
    return isStale ? 0 : *record->abyss_drop_count;
}

int limit(const Player& player, const Row& item) {
    const int period = RefreshManager::getSharp(item.integer("limit_refresh_type"), player.now, player.zone);
    Random random(player.id + period + item.id());
    return SheetUtil::getInteger(item["abyss_drop_limit"], random);
}

std::optional<double> factor(const Player& player, int itemID) {
    const Row item = CsvParser::getCsvData("item", itemID);
    std::optional<double> chance = ownFactor(player, item);
    // An absent chance passes this test too; only an own chance of exactly 0 keeps the conversion
    // from replacing it.
    if (chance != 0 && item && item.isSet("convert_item")) {
        const auto converted = ownFactor(player, CsvParser::getCsvData("item", item["convert_item"]));
        if (converted) chance = converted;
    }
    if (chance > 0) return std::max(*chance, CsvParser::getConfig("min_drop_prob").number());
    return chance;
}

}
