/*
 * Checks that the pier is read from the events of the map now shown, by loading small maps one
 * after another and comparing what `pierOfMap` returns. A map without the pier's events must give
 * no pier.
 */
#include "view/travel/travel_departure.h"

#include "driver/map_fixture.h"

namespace {

/// Two camp maps whose piers lie in different places, as a festival camp's and the chapter's do.
class TravelPierTest : public MapFixture {
protected:
    // `shift` moves the events unevenly, so that the directions change along with the places. With
    // 0 the boat goes from (10, 10) to (10, 14), straight along y; with 8 it goes from (18, 10) to
    // (10, 22), aslant.
    void showCamp(const std::string& name, int shift) {
        MapFile file = gridMapFile(std::vector(40, std::string(40, '.')));
        const auto add = [&file](const std::string& tag, TileRect area) {
            file.eventData.push_back({area, area.x, area.y, tag, "", tag});
        };
        add("travel_start", {2 + shift, 2, 3, 1});
        add("travel_stop", {2 + shift, 5, 3, 1});
        add("travel_boat_start", {10 + shift, 10, 2, 2});
        add("travel_boat_stop", {10, 14 + shift, 2, 2});
        add("travel_boat_leave", {10, 20, 2, 2});
        leaveMap();
        map = scene()->add<Map>();
        Map::current = map;
        map->mapName = name;
        map->doLoad(name, file);
    }

    static void expectSame(const TravelPier& a, const TravelPier& b) {
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(a.starts.size(), b.starts.size());
        for (std::size_t i = 0; i < a.starts.size(); ++i) {
            EXPECT_EQ(a.starts[i].x, b.starts[i].x);
            EXPECT_EQ(a.starts[i].y, b.starts[i].y);
        }
        EXPECT_EQ(a.heroFacing, b.heroFacing);
        EXPECT_EQ(a.boatHeading, b.boatHeading);
    }
};

TEST_F(TravelPierTest, EachCampMapKeepsItsOwnPierFacingAndHeading) {
    showCamp("camp", 0);
    const std::optional<TravelPier> chapter = TravelDeparture::pierOfMap();
    ASSERT_TRUE(chapter);
    // The start area is three tiles wide and one high, one start for each tile.
    ASSERT_EQ(chapter->starts.size(), 3U);

    showCamp("camp_festival", 8);
    const std::optional<TravelPier> festival = TravelDeparture::pierOfMap();
    ASSERT_TRUE(festival);
    EXPECT_NE(festival->starts.front().x, chapter->starts.front().x) << "the festival camp's own pier";
    EXPECT_NE(festival->boatHeading, chapter->boatHeading);
    EXPECT_NE(festival->heroFacing, chapter->heroFacing);

    // Coming back to the first map shows that nothing of the festival's pier is kept.
    showCamp("camp", 0);
    const std::optional<TravelPier> again = TravelDeparture::pierOfMap();
    ASSERT_TRUE(again);
    expectSame(*again, *chapter);
}

TEST_F(TravelPierTest, AMapWithoutAllFiveOfThePiersEventsHasNone) {
    loadGrid(std::vector(20, std::string(20, '.')));
    EXPECT_FALSE(TravelDeparture::pierOfMap());
}

}
