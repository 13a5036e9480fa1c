// The geometry and the pace of the monsters' path signs, without a map.
#include "view/td/frame_td.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Two legs: 100 along x, then 50 along y.
const std::vector<MapPoint> kPath{{0, 0}, {100, 0}, {100, 50}};
const std::vector<double> kSections{100, 50};

void expectPoints(const std::vector<MapPoint>& actual, const std::vector<MapPoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

TEST(PathSign, APointAlongThePathStopsAtTheTarget) {
    struct Case {
        double distance;
        MapPoint expected;
    };
    for (const Case& c : {Case{0, {0, 0}}, Case{50, {50, 0}}, Case{100, {100, 0}}, Case{120, {100, 20}},
                          Case{150, {100, 50}}, Case{900, {100, 50}}}) {
        const MapPoint point = FRAME_td::getPathPosition(kPath, c.distance);
        EXPECT_NEAR(point.x, c.expected.x, 1e-9) << c.distance;
        EXPECT_NEAR(point.y, c.expected.y, 1e-9) << c.distance;
    }
}

TEST(PathSign, ASectionBendsAtANodeAndShrinksIntoTheTarget) {
    // A dash clamped at the entrance has two points in one place: it is drawn with no length.
    expectPoints(FRAME_td::getPathSection(kPath, kSections, 0, 0), {{0, 0}, {0, 0}});
    expectPoints(FRAME_td::getPathSection(kPath, kSections, 10, 60), {{10, 0}, {60, 0}});
    // Over the node: two segments that meet at its centre.
    expectPoints(FRAME_td::getPathSection(kPath, kSections, 80, 120), {{80, 0}, {100, 0}, {100, 20}});
    // The front stops at the target while the back catches up; past the last leg the end is the target again.
    expectPoints(FRAME_td::getPathSection(kPath, kSections, 140, 240), {{100, 40}, {100, 50}, {100, 50}});
    expectPoints(FRAME_td::getPathSection(kPath, kSections, 120, 150), {{100, 20}, {100, 50}});
    EXPECT_TRUE(FRAME_td::getPathSection(kPath, kSections, 150, 250).empty());
    EXPECT_TRUE(FRAME_td::getPathSection(kPath, kSections, 400, 500).empty());
}

TEST(PathSign, APathOfNoLengthHasNoSection) {
    const std::vector<MapPoint> still{{30, 30}, {30, 30}};
    EXPECT_TRUE(FRAME_td::getPathSection(still, {0}, 0, 0).empty());
}

TEST(PathSign, TheHeadEasesTowardsItsSpeed) {
    TdSign sign;
    double before = 0;
    for (int n = 1; n <= 5; ++n) {
        FRAME_td::advanceSign(sign, 1.0 / 60);
        EXPECT_NEAR(sign.distance - before, 50 * (1 - std::pow(0.8, n)), 1e-9) << "frame " << n;
        before = sign.distance;
    }
    TdSign slower;
    FRAME_td::advanceSign(slower, 1.0 / 30);
    EXPECT_NEAR(slower.speed, 50 * 2.0 / 5, 1e-9);
    EXPECT_NEAR(slower.distance, slower.speed * 2, 1e-9);
}

TEST(PathSign, LongFramesNeitherOvershootWithoutBoundNorRunBackwards) {
    TdSign sign;
    double before = 0;
    for (int frame = 0; frame < 40; ++frame) {
        FRAME_td::advanceSign(sign, 1.0);
        EXPECT_GE(sign.speed, 0) << frame;
        EXPECT_LE(sign.speed, 2 * sign.finalSpeed) << frame;
        EXPECT_GE(sign.distance, before) << frame;
        before = sign.distance;
    }
    // At six frames a second the easing is as written: a frame closes the whole gap twice over.
    TdSign six;
    FRAME_td::advanceSign(six, 1.0 / 6);
    EXPECT_NEAR(six.speed, 100, 1e-9);
    EXPECT_NEAR(six.distance, 1000, 1e-9);
}

}
