#include "view/hud/steering.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

/// The stick's angle on the screen, y up, chooses the tile axis of the quarter it points into; each quarter begins at
/// its counter-clockwise edge.
TEST(SteeringTest, TheStickTakesTheTileAxisOfTheQuarterItPointsInto) {
    struct Case {
        double radians;
        int direction;
    };
    constexpr int kDownLeft = 2;
    constexpr int kUpLeft = 4;
    constexpr int kUpRight = 6;
    constexpr int kDownRight = 8;
    const Case cases[] = {
        {kPi / 4, kUpRight},    {3 * kPi / 4, kUpLeft}, {-3 * kPi / 4, kDownLeft},
        {-kPi / 4, kDownRight}, {0, kUpRight},          {kPi / 2, kUpLeft},
        {kPi, kDownLeft},       {-kPi / 2, kDownRight}, {-kPi / 2 - 1e-9, kDownLeft},
        {-1e-9, kDownRight},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(Steering::directionAt(each.radians), each.direction) << each.radians;
    }
}

}
