/*
 * Picks a number of pieces from the total, then deals out whole coins while a carried fraction
 * decides which pieces get one more.
 */
#include "view/ring/coin_pieces.h"

#include <algorithm>
#include <cmath>

std::vector<std::int64_t> splitCoins(std::int64_t coins) {
    if (coins <= 0) return {};
    const double total = static_cast<double>(coins);
    // Totals up to about 2150 want 10 pieces; 100000 wants 32.
    const double wanted = std::ceil(std::max(1.0, std::sqrt(std::pow(total, 0.6) / 100)) * 10);
    // Never more pieces than coins: 7 coins make 7 pieces of 1.
    const std::int64_t count = std::min(static_cast<std::int64_t>(wanted), coins);
    const std::int64_t least = coins / count;
    const double fraction = total / static_cast<double>(count) - static_cast<double>(least);

    std::vector<std::int64_t> pieces;
    double carried = 0;
    while (std::ssize(pieces) < count - 1) {
        // 23 coins in 10 pieces: least 2, fraction 0.3, so the fourth and seventh pieces get 3.
        carried += fraction;
        const bool takesOneMore = carried > 1;
        if (takesOneMore) carried -= 1;
        pieces.push_back(takesOneMore ? least + 1 : least);
        coins -= pieces.back();
    }
    // The last piece takes the rest, 3 in that example, which keeps the sum exact.
    pieces.push_back(coins);
    return pieces;
}
