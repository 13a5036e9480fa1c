/*
 * Checks small helpers that share no state: sharing and rounding, plane geometry, flag bits,
 * sorted lookups, identity numbers, and values for daylight and weather.
 */
#include "runtime/binary_sort.h"
#include "runtime/bit_util.h"
#include "runtime/geom_plane.h"
#include "runtime/math_util.h"
#include "runtime/misc_config.h"
#include "runtime/obj_util.h"
#include "runtime/sfz.h"

#include <gmock/gmock.h>

#include <numbers>

using std::numbers::pi;
using testing::ElementsAre;

TEST(RuntimeMath, SharesRoundingAndAngles) {
    using namespace MathUtil;
    EXPECT_THAT(integerDivision(10, {1, 1, 1}), ElementsAre(4, 3, 3));
    // The exact shares are 0.67 and 3.33. The unit lost to flooring goes to the larger weight, not
    // to the larger fraction.
    EXPECT_THAT(integerDivision(4, {1, 5}), ElementsAre(0, 4));
    EXPECT_THAT(integerDivision(4, {0, 0}), ElementsAre(0, 0));
    // Two leading digits are kept: 995 rounds up to 1000, while 87.9 already has two and only
    // loses its fraction.
    const std::pair<double, double> rounded[] = {{12345, 12000}, {12567, 13000}, {995, 1000}, {87.9, 87}};
    for (const auto& [number, cut] : rounded) EXPECT_EQ(cutDigit(number, 2), cut);
    const std::pair<double, double> angles[] = {{3.5, 3.5 - 2 * pi}, {2 * pi, 0}, {0.5 - 4 * pi, 0.5}, {-pi, -pi}};
    for (const auto& [angle, within] : angles) EXPECT_NEAR(angleWithinPI(angle), within, 1e-12);
    EXPECT_DOUBLE_EQ(average::harmonic(std::vector{40.0, 60.0}), 48);
}

TEST(RuntimeMath, LinesAndCurves) {
    using namespace GeomPlane;
    EXPECT_LT(distance(intersect(0, 0, 0, 5, 5, pi / 2).value(), {5, 0}), 1e-9);
    EXPECT_LT(distance(intersect(0, 0, pi / 4, 4, 0, 3 * pi / 4).value(), {2, 2}), 1e-9);
    EXPECT_FALSE(intersect(0, 0, 1, 5, 5, 1));
    EXPECT_TRUE(isSegmentIntersect({0, 0}, {2, 2}, {2, 2}, {3, 0}));
    // The lines would cross at 2,2, beyond the end of the first segment. In the case above, a
    // shared end point does count.
    EXPECT_FALSE(isSegmentIntersect({0, 0}, {1, 1}, {0, 4}, {4, 0}));
    EXPECT_EQ(distance(P_BEZ(0.5, {{0, 0}, {2, 4}, {4, 0}}), {2, 2}), 0);
}

TEST(RuntimeMath, FlagWordsAndSortedLookUps) {
    using namespace BitUtil;
    // Words and bits both count from 1, with 30 bits to a word, so bit 31 is the first of word 2.
    EXPECT_EQ(split(30, 30), (Place{1, 30}));
    EXPECT_EQ(split(30, 31), (Place{2, 1}));
    EXPECT_EQ(getBitByIndex(5, 3), 4);
    EXPECT_EQ(setBitByIndex(7, 2, 0), 5);

    struct Step {
        double value;
    };
    const BinarySort<Step> steps({{30}, {10}, {20}});
    EXPECT_EQ(steps.find(15).next->value, 20);
    EXPECT_EQ(steps.find(5).entry->value, 10);
    // Below the first step, the first is still returned, but with no next one.
    EXPECT_FALSE(steps.find(5).next || steps.find(99).next);
    std::vector<int> list{1, 3, 5};
    EXPECT_EQ(ObjUtil::getIndexUpFrom(4, list), 2);
    // The list becomes 1, 3, 3, 5; the new value goes in behind its equal, and places count from
    // 1.
    EXPECT_EQ(ObjUtil::binInsert(list, 3), 3);
    EXPECT_EQ(ObjUtil::binSearch(list, 3), (ObjUtil::Run{2, 3}));
}

TEST(RuntimeMath, IdentityNumbers) {
    using enum SFZ::ERR;
    // The order of checks shows here: the province and birth cases also carry a check character
    // that no longer fits, yet the sum is not what gets reported. 1900 had no 29 February.
    const std::pair<const char*, SFZ::ERR> cases[] = {
        {"11010519491231002X", SUCCESS}, {"11010519491231002", LENGTH},    {"11010519491231002x", CHAR},
        {"110105194912310021", SUM},     {"66010519491231002X", PROVINCE}, {"11010519000229002X", BIRTH},
    };
    for (const auto& [number, result] : cases) EXPECT_EQ(SFZ::verify(number), result) << number;
}

TEST(RuntimeMath, DaylightAndWeather) {
    const auto morning = MiscConfig::hourColorAt(7);
    EXPECT_TRUE(morning.color == engine::Color(215, 210, 205));
    EXPECT_EQ(morning.dark, 75);
    // The limit 0.7 itself still belongs to weather 1.
    EXPECT_EQ(MiscConfig::weatherAt(0.7), 1);
    EXPECT_EQ(MiscConfig::weatherAt(0.7001), 2);
}
