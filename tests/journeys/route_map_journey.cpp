/*
 * Drives a scrolling route map through simulated drags and taps, then queries it directly. The
 * fixture loads the map "rim", centres it on "tower" and routes touches to it before each test
 * body runs. The tests turn map positions into screen points, send input there and wait on the
 * map's centre, the recorded taps or a callback counter.
 */
#include "driver/screen_fixture.h"
#include "engine/director.h"
#include "ui/scroll_map.h"

#include <gmock/gmock.h>

using engine::Vec2;
using testing::ElementsAre;
using testing::Optional;

namespace {

class RouteMapJourney : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        map = scene()->add<ScrollMap>(engine::Rect({}, engine::Director::viewSize()));
        map->setContentSize(engine::Director::viewSize());
        map->setTouchHandler([this](const engine::Touch& touch) { return map->onTouch(touch); });
        map->setDraggable(true);
        map->load("rim");
        map->setPerspective(-15);
        map->scrollToTag("tower");
        map->onTapTag = [this](const RouteMap::Icon& spot) { tapped.push_back(spot.tag); };
    }

    // The tag must exist on the loaded map, because the result is dereferenced unchecked. The
    // point holds only for the current scroll position.
    Vec2 onScreen(const std::string& tag) { return map->mapToScreen(*map->getTagPosition(tag)); }

    Ref<ScrollMap> map;
    std::vector<std::string> tapped;
};

TEST_F(RouteMapJourney, GlidesAfterAFlickAndStopsAtItsBorder) {
    shot("widget_route_map");
    constexpr int kFarWood = 8;

    drag({900, 80}, {800, 80}, 0.1);
    const double atRelease = map->getCenter().x;
    EXPECT_GT(atRelease, 1050);
    EXPECT_TRUE(waitUntil([&] { return map->getCenter().x > atRelease + 30; }, 2)) << "it does not glide on";

    drag({900, 80}, {300, 80}, 0.1);
    // The centre stops half a view short of the border: 1800 - 568 = 1232.
    EXPECT_TRUE(waitUntil([&] { return map->getCenter().x == 1800 - 1136 / 2; }, 3)) << map->getCenter().x;
    EXPECT_FALSE(map->getIcon(kFarWood));
    map->scrollTo(0, 1600);
    // No frame passes after scrollTo, so the icon must exist as soon as it returns.
    EXPECT_TRUE(map->getIcon(kFarWood));
    EXPECT_THAT(tapped, testing::IsEmpty());
}

TEST_F(RouteMapJourney, GoesToATappedSpotButNotToOneThatWasDragged) {
    const Vec2 pond = onScreen("pond");
    EXPECT_TRUE(showsColor(pond, {0x3f, 0x7f, 0xd0})) << "a touch must land where the spot is drawn";
    drag(pond, pond + Vec2(30, 0), 1);
    EXPECT_THAT(tapped, testing::IsEmpty());

    // The position is asked for again, as the drag can have moved the map under the old point.
    tap(onScreen("pond"));
    ASSERT_THAT(tapped, ElementsAre("pond"));
    // Both moves share this counter, so a final 1 means that the second callback never ran.
    int arrivals = 0;
    map->tweenToTag("pond", 20, "outQuad", [&] { ++arrivals; });
    ASSERT_TRUE(waitUntil([&] { return arrivals == 1; }, 1));
    EXPECT_EQ(map->getCenter(), Vec2(1150, 580));

    map->tweenToTag("tower", 20, "linear", [&] { ++arrivals; });
    frames(5);
    tap(Vec2(30, 30));
    wait(1); // longer than the move's twenty frames
    EXPECT_EQ(arrivals, 1) << "a touch stops the move for good";
}

TEST_F(RouteMapJourney, AnswersAboutPathsRoutesAndRegions) {
    EXPECT_THAT(map->findPath("tower", "ruin"), Optional(ElementsAre("tower", "mine", "ruin")));
    // Index 2 is the mine, so refusing it forces the detour.
    EXPECT_THAT(map->findPath("tower", "ruin", [](int idx) { return idx != 2; }),
                Optional(ElementsAre("tower", "farm", "pond", "ruin")));
    EXPECT_FALSE(map->findPath("tower", "tower"));
    EXPECT_EQ(map->checkNeibourInAngle(1, 0), 2);
    EXPECT_FALSE(map->checkNeibourInAngle(1, -1.2));
    EXPECT_EQ(map->getNearTag({910, 570}, 400, "ar"), "farm");

    // This route is straight, but its parameter runs unevenly along it.
    EXPECT_EQ(map->getRouteCode("mine", "tower", 0.3).code, "1_&_2");
    EXPECT_NEAR(map->samplingRouteLength("mine", "tower"), std::hypot(300, 140), 0.01);
    // This fraction goes by length: a quarter of the 300 across leads from x 1300 to 1225.
    EXPECT_NEAR((map->samplingRoute("mine", "tower", 0.25) - Vec2(1225, -795)).length(), 0, 0.1);
    // This one is the raw parameter: 0.5 gives x 1090, only 90 of the 300 from the tower at 1000.
    // Its y is positive where samplingRoute's is negative, so the two results can't be compared
    // directly.
    EXPECT_EQ(map->route("tower", "mine", 0.5), Vec2(1090, 742));

    EXPECT_TRUE(map->inPolygons({1300, 600})) << "the top and right edges are inside";
    EXPECT_FALSE(map->inPolygons({1000, 500}));
    EXPECT_FALSE(map->inPolygons({1100, 400}));
}

}
