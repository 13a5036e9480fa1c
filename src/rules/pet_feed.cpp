/*
 * Rolls a pet's products one by one, with both the number of tries and the chance raised by its
 * satisfaction.
 */
#include "rules/pet_feed.h"

#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <cmath>

namespace PetFeedRules {

std::map<int, int> products(std::int64_t petRowID, double seed, double feed) {
    std::map<int, int> totals;
    if (petRowID == 0) return totals;
    const Row pet = CsvParser::findCsvData("pet", petRowID);
    if (!pet) return totals;
    const double raise = 1 + std::min(kFullFeed, feed) / 100;
    Random random(seed);
    for (const Row& product : SheetUtil::getColumnList(pet, {"product_id_", "base_prob_", "base_num_"})) {
        const double base = SheetUtil::getNumber(product["base_num_"], random).value_or(0);
        // At a feed of 50 the raise is 1.5: a base of 3 gives ceil(4.5) = 5 tries, and a chance of
        // 0.4 becomes 0.6.
        const double tries = std::ceil(base * raise);
        const double chance = product.number("base_prob_") * raise;
        const int item = product.integer("product_id_");
        for (double i = 0; i < tries; ++i) {
            // Draws for each try, even at a chance of 1 or more, which keeps the sequence in step.
            if (random.next() < chance) ++totals[item];
        }
    }
    std::erase_if(totals, [](const auto& entry) { return entry.second <= 0; });
    return totals;
}

}
