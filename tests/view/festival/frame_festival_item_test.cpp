#include "view/festival/frame_festival_item.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FestivalItemUse, AHeldItemIsUsedByItsIntervalAndNoMoreThanIsHeld) {
    struct Case {
        double seconds;
        int interval;
        std::int64_t held;
        std::int64_t used;
    };
    const Case cases[] = {
        {1.0, 60, 10, 1}, {1.0, 30, 10, 2}, {1.0, 20, 10, 3}, {1.0, 20, 2, 2},
        {1.0, 90, 10, 1}, {2.5, 60, 10, 2}, {1.0, 0, 7, 7}, // an item that lasts no time: all that is held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(FRAME_festival_item::countToUse(c.seconds, c.interval, c.held), c.used);
    }
}

TEST(FestivalItemUse, CoinsGrowSlowlyWithTheCount) {
    const std::pair<std::int64_t, int> cases[] = {
        {1, 1},
        {3, 3},
        {10, 10},
        {1000, 10},
        {2154, 10},
        {5000, 13},
        {100000, 32},
        // Nonsense from the server: none for a count below 0, and no more for a count beyond an int than for its end.
        {-5, 0},
        {std::numeric_limits<std::int32_t>::max(), 631},
        {std::numeric_limits<std::int64_t>::max(), 631}};
    for (const auto& [count, coins] : cases) EXPECT_EQ(FRAME_festival_item::coinsFor(count), coins) << count;
}

}
