/*
 * Checks the outline that `sigilSectorOutline` gives for sectors of a disk, by the distance of its
 * points from the centre and the mean direction of its rim.
 */
#include "view/hero/sigil_disk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

constexpr double kRadius = 40;

double radiusOf(engine::Vec2 point) {
    return std::hypot(point.x, point.y);
}

/// The direction in which the rim points lie, in degrees.
double middleOf(const std::vector<engine::Vec2>& rim) {
    // Adding vectors avoids the jump at 180 degrees: points at 170 and -110 average to 30 as
    // numbers, but their sum points to -150, the true middle.
    engine::Vec2 sum;
    for (const engine::Vec2 point : rim) sum = sum + point;
    return std::atan2(sum.y, sum.x) * 180 / pi;
}

TEST(SigilDisk, PositionsRunClockwiseFromTheTopAndTheRimDipsAtTheirEdges) {
    // Each of three positions takes 120 degrees, counted down from 90 at the top.
    const double expected[] = {90, -30, -150};
    for (int index = 0; index < 3; ++index) {
        auto outline = sigilSectorOutline(index, 3, kRadius, true);
        ASSERT_GE(outline.size(), 3u);
        EXPECT_EQ(radiusOf(outline.front()), 0) << "a sector starts at the centre";
        const std::vector<engine::Vec2> rim(outline.begin() + 1, outline.end());
        EXPECT_NEAR(middleOf(rim), expected[index], 1e-9) << index;
        EXPECT_NEAR(radiusOf(rim.front()), kRadius - 5, 1e-9);
        EXPECT_NEAR(radiusOf(rim.back()), kRadius - 5, 1e-9);
        EXPECT_NEAR(radiusOf(rim[rim.size() / 2]), kRadius, 1e-9) << "back up away from the edges";
    }
    for (const engine::Vec2 point : sigilSectorOutline(1, 3, kRadius, false)) {
        if (radiusOf(point) > 0) EXPECT_NEAR(radiusOf(point), kRadius, 1e-9) << "the middle has no dip";
    }
}

TEST(SigilDisk, TheOnlyPositionIsAWholeCircle) {
    const auto outline = sigilSectorOutline(0, 1, kRadius, true);
    // A lone position has no centre point and no dip, although the dip is asked for.
    ASSERT_EQ(outline.size(), 128u);
    for (const engine::Vec2 point : outline) EXPECT_NEAR(radiusOf(point), kRadius, 1e-9);
}

}
