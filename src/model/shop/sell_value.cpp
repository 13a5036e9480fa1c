/*
 * Adds up what the entries of a sell tab bring in, item by item, then splits the sums into the
 * tab's currency and the rest. Sums are kept as fractions until the end and rounded down once per
 * item: two pieces worth 1.5 each give 3, where rounding each would give 2. The rates come from
 * the sheets, by the level, quality or star of each piece.
 */
#include "model/shop/sell_value.h"

#include "model/shop/info_shop.h"
#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/sigil.h"
#include "runtime/csv_parser.h"

#include <cmath>
#include <map>

using CsvParser::getCsvData;

namespace {

/// From an item's id to its count, which may hold a fraction.
using Proceeds = std::map<int, double>;

int currencyOf(int tabIndex) {
    const auto named = [](const char* setting) { return getCsvData("config", setting).integer("value"); };
    switch (tabIndex) {
    case InfoShop::kEquipTab: return named("equip_recovery_need");
    case InfoShop::kSuitTab: return named("suit_equip_recovery_need");
    case InfoShop::kCardTab: return named("card_recovery_need");
    case InfoShop::kSigilTab: return named("sigil_recovery_need");
    // Avatars and dust pieces are paid in the item that their own row names, so these tabs have no
    // common currency.
    default: return 0;
    }
}

void addPiece(Proceeds& proceeds, int tabIndex, const proto::equipInfo& piece) {
    // A dust piece has its rates in a sheet of its own, under the same base id.
    const Row kind = getCsvData(tabIndex == InfoShop::kDustTab ? "dust_equip" : "equip", piece.base_id);
    const auto ofLevel = [&](const char* column) { return getCsvData("equip_base_num", piece.level).number(column); };
    switch (tabIndex) {
    case InfoShop::kEquipTab:
        // A recovery of 10 with a quality ratio of 1.5 and a level ratio of 1.1 adds 16.5, which
        // stays unrounded here.
        proceeds[currencyOf(tabIndex)] += kind.number("recovery") *
                                          getCsvData("affix_gen", piece.quality).number("quality_recovery_ratio") *
                                          ofLevel("recovery_level_ratio");
        break;
    case InfoShop::kSuitTab:
        proceeds[currencyOf(tabIndex)] += kind.number("suit_recovery") * ofLevel("suit_recovery_ratio");
        break;
    case InfoShop::kAvatarTab:
        proceeds[kind.integer("avatar_recovery_item")] += kind.number("avatar_recovery_item_num");
        break;
    default: proceeds[kind.integer("recovery_item")] += kind.number("recovery_item_num");
    }
}

void addCard(Proceeds& proceeds, const proto::cardInfo& card) {
    const Row kind = getCsvData("card", card.base_id);
    const Row ofLevel = CsvParser::getFilteredData(
        "card_base_exp", {{"quality", kind["quality"]}, {"limit", card.level_limit}, {"level", card.level}});
    const Row ofStar =
        CsvParser::getFilteredData("card_base_star", {{"quality", kind["quality"]}, {"star", card.star}});
    // The level and the star each pay their own items, and equal items add up: 30 from the one and
    // 20 from the other make 50. A card without one of these rows still gets the other's share.
    for (const Row& row : {ofLevel, ofStar}) {
        if (!row) continue;
        for (const ItemCount& item : itemCounts(row, "sell_item_", "sell_item_num_"))
            proceeds[item.base_id] += item.num;
    }
    // The count comes from the level's row but the item from the card's, so both cells must be set
    // for it to pay.
    if (ofLevel && ofLevel.isSet("limit_item_sell_num") && kind.isSet("limit_item")) {
        proceeds[kind.integer("limit_item")] += ofLevel.number("limit_item_sell_num");
    }
}

double valueOfSigil(const proto::sigilInfo& sigil) {
    return getCsvData("sigil", sigil.base_id).number("recovery_item_num") *
           getCsvData("sigil_base_num", sigil.level).number("recovery_ratio") *
           getCsvData("sigil_quality", sigil.quality).number("recovery_ratio");
}

}

SellValue sellValueOf(int tabIndex, const std::vector<rewardInfo>& entries) {
    // For an empty selection this is the answer: the tab's currency with a count of 0.
    SellValue value{.price = {currencyOf(tabIndex), 0}};
    Proceeds proceeds;
    for (const rewardInfo& entry : entries) {
        if (const auto piece = entry.equip()) addPiece(proceeds, tabIndex, *piece);
        if (const auto card = entry.record<proto::cardInfo>()) addCard(proceeds, *card);
        if (const auto sigil = entry.record<proto::sigilInfo>()) proceeds[value.price.base_id] += valueOfSigil(*sigil);
    }
    for (const auto& [item, sum] : proceeds) {
        const ItemCount whole{item, static_cast<std::int64_t>(std::floor(sum))};
        // A card may also pay the currency through its rows; as the sums are kept by item, that is
        // already part of the price. On a tab without a currency, the items paid go to `others`.
        if (item == value.price.base_id) {
            value.price = whole;
        } else {
            value.others.push_back(whole);
        }
    }
    return value;
}

ItemCount sellValueOf(const ItemCount& items) {
    const Row item = getCsvData("item", items.base_id);
    // The whole stack is rounded, not each unit: 3 items at 0.5 bring 1.
    return {item.integer("sell_item"), static_cast<std::int64_t>(std::floor(items.num * item.number("sell_num")))};
}
