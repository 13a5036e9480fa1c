/*
 * Checks that an angle in degrees picks one of four directions, and that the pop-up's and the
 * view's offsets point the same way at different distances.
 */
#include "view/common/route_map_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RouteMapSectors, TheAngleAroundTheMapsCentreChoosesTheOffsets) {
    struct Case {
        double degrees;
        engine::Vec2 pop;
        engine::Vec2 view;
    };
    // 330, 0 and 30 share one sector, so it runs across the point where the angle wraps around.
    for (const Case& c : std::vector<Case>{{90, {0, -80}, {0, -200}},
                                           {150, {-120, 0}, {-240, 0}},
                                           {270, {0, 80}, {0, 200}},
                                           {30, {120, 0}, {240, 0}},
                                           {330, {120, 0}, {240, 0}},
                                           {0, {120, 0}, {240, 0}}}) {
        const auto sector = RouteMapView::sectorOf(c.degrees);
        EXPECT_EQ(sector.popOffset, c.pop) << c.degrees;
        EXPECT_EQ(sector.viewOffset, c.view) << c.degrees;
    }
}

}
