/*
 * Compares whole label strings built from a hit count, a draw count and the server's variance, so
 * a changed separator or digit count fails as well as a wrong figure.
 */
#include "devtools/panels/pop_gacha_test.h"
#include "driver/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

class StatTesters : public RuntimeFixture {};

TEST_F(StatTesters, AVarianceLabelCutsToTwoDecimalsAndShowsNoneWithoutAHitOrADraw) {
    struct Case {
        std::int64_t times;
        double total;
        // Counted in ten-thousandths: 19999 is 1.9999 and must show as 1.99, where rounding would
        // give 2.
        std::int64_t variance;
        const char* shown;
    };
    const Case cases[] = {
        // A share of 1/4 waits (1 - 0.25) / 0.25² = 12 draws; the server's 34567 is 3.4567, cut.
        {1, 4, 34567, "方差:12，修正方差:3.45"},
        // 1/3: 6 exactly, though 6.000000000000001 in doubles.
        {1, 3, 0, "方差:6，修正方差:0"},
        {2, 7, 19999, "方差:8.75，修正方差:1.99"},
        {0, 4, 0, "方差:--，修正方差:0"},
        {0, 0, 0, "方差:--，修正方差:0"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(POP_gacha_test::varianceText(each.times, each.total, each.variance), each.shown)
            << each.times << " of " << each.total;
    }
}

}
