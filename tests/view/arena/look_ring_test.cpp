/*
 * Turns a ring of panels by press, move, step and release, and checks where it comes to rest. A
 * move sets the finger's place, and step, called once a frame, turns that into speed and angle;
 * release tells a tap from a drag, after which further steps carry the ring to a panel. The helper
 * flung makes a drag of even speed and settle runs the ring out.
 */
#include "view/arena/look_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

/// Drags from 0 by `lastStep` pixels a frame for four frames, then lets go.
LookRing flung(double lastStep, int panels) {
    LookRing ring;
    ring.press(0);
    double x = 0;
    for (int frame = 0; frame < 4; ++frame) {
        x += lastStep;
        ring.move(x);
        ring.step(panels);
    }
    EXPECT_FALSE(ring.release(panels));
    return ring;
}

TEST(LookRing, PlacesFourPanelsFromTheFrontToTheBack) {
    LookRing ring;
    EXPECT_DOUBLE_EQ(ring.place(1, 4).scale, 1);
    EXPECT_NEAR(ring.place(2, 4).scale, 2.0 / 3, 1e-12);
    EXPECT_NEAR(ring.place(3, 4).scale, 0.5, 1e-12);
    EXPECT_NEAR(ring.place(4, 4).scale, 2.0 / 3, 1e-12);
    EXPECT_NEAR(ring.place(2, 4).x, 500, 1e-9);
    EXPECT_NEAR(ring.place(4, 4).x, -500, 1e-9);
}

TEST(LookRing, ATouchThatMovesLessThanTenPixelsIsATap) {
    LookRing ring;
    ring.press(100);
    // Nine pixels from the press is still a tap and leaves the angle alone; ten is already a drag.
    ring.move(109);
    ring.step(3);
    EXPECT_FALSE(ring.isDragging());
    EXPECT_TRUE(ring.release(3));
    EXPECT_EQ(ring.angle, 0);

    ring.press(100);
    ring.move(110);
    ring.step(3);
    EXPECT_TRUE(ring.isDragging());
    EXPECT_FALSE(ring.release(3));
}

/// Runs the ring until it rests, and returns the angles it passed.
std::vector<double> settle(LookRing& ring, int panels) {
    std::vector<double> angles;
    // The limit makes a ring that never rests fail the check below and not hang the test. The
    // angle is added once more after the loop, as the step that ends it adds none.
    for (int frame = 0; frame < 200 && ring.step(panels); ++frame) angles.push_back(ring.angle);
    angles.push_back(ring.angle);
    EXPECT_TRUE(ring.isAtRest());
    return angles;
}

TEST(LookRing, ReleasesSnapByTheirSpeed) {
    const double panel = 2 * kPi / 3;
    struct Case {
        double lastStep;
        double rest;
    };
    // The speed at release is what the last frames of the drag leave: 0.5 of the speed before and of the move.
    for (const Case& each : {Case{20, 0}, Case{22, panel}, Case{-22, -panel}}) {
        LookRing ring = flung(each.lastStep, 3);
        // By that rule four frames leave 15/16 of the step: 20 gives 18.75 and falls back, 22
        // gives 20.625 and goes on by one panel, so the limit lies between.
        const double speed = ring.speed;
        settle(ring, 3);
        EXPECT_NEAR(ring.angle, each.rest, 1e-12) << "a release at " << speed;
    }
}

TEST(LookRing, AFastReleaseCoastsTwoFramesBeforeItSnaps) {
    LookRing ring;
    ring.press(0);
    ring.move(30);
    ring.step(4);
    ring.speed = 400;
    ring.release(4);
    const double start = ring.angle;
    ring.step(4);
    EXPECT_DOUBLE_EQ(ring.speed, 200);
    ring.step(4);
    EXPECT_DOUBLE_EQ(ring.speed, 100);
    // The two frames cover 200 and then 100 pixels, and 300 pixels turn the ring by one radian.
    EXPECT_NEAR(ring.angle, start + 300.0 / 300, 1e-12);
    settle(ring, 4);
    EXPECT_NEAR(ring.angle, kPi / 2, 1e-12) << "the next panel after the angle that it coasted to";
}

TEST(LookRing, RestAnglesGoByTheDirectionOrTheNearestPanel) {
    const double quarter = kPi / 2;
    EXPECT_DOUBLE_EQ(LookRing::nextRest(0, 1, 4), quarter);
    EXPECT_DOUBLE_EQ(LookRing::nextRest(0, -1, 4), -quarter);
    // Direction 0 counts as backwards. Only the sign matters, so 5 in the next line goes on by one
    // panel, which is a whole turn when there is just one.
    EXPECT_DOUBLE_EQ(LookRing::nextRest(0, 0, 4), -quarter);
    EXPECT_DOUBLE_EQ(LookRing::nextRest(0.1, 5, 1), 2 * kPi);
    EXPECT_NEAR(LookRing::nearestRest(1, 4), quarter, 1e-12);
    EXPECT_NEAR(LookRing::nearestRest(-1, 4), -quarter, 1e-12);
    // Angles are not wrapped: a little over a full turn rests at the full turn and not at 0.
    EXPECT_NEAR(LookRing::nearestRest(2 * kPi + 0.1, 4), 2 * kPi, 1e-12);
    EXPECT_NEAR(LookRing::nearestRest(quarter / 2, 4), 0, 1e-12) << "a tie goes to the lower panel";
}

}
