// The festival's camp, which the pack copies from the chapter's camp with every feature's additions.
#include "driver/map_fixture.h"
#include "rules/rantile.h"

#include <gmock/gmock.h>

namespace {

using FestivalCamp = MapFixture;

// Writes each event as one line of tag, place and info, such as "actv_npc 28,6 ...", so that whole
// events can be compared as text. Size and condition are left out.
std::vector<std::string> eventsOf(const MapFile& file) {
    std::vector<std::string> events;
    for (const MapEventData& event : file.eventData)
        events.push_back(fmt::format("{} {},{} {}", event.tag, event.x, event.y, event.info));
    return events;
}

TEST_F(FestivalCamp, IsTheChaptersCampWithItsEventsAndTheFestivalsOwn) {
    const MapFile camp = Rantile::readMap("camp");
    const MapFile festival = Rantile::readMap("camp_festival");
    EXPECT_EQ(festival.mapData.shape.tileW, camp.mapData.shape.tileW);
    EXPECT_EQ(festival.mapData.stacks[0], camp.mapData.stacks[0]) << "the same grounds";
    EXPECT_NE(festival.mapData.name, camp.mapData.name) << "a title of its own";

    const auto events = eventsOf(festival);
    // Looks for each event wherever it stands in the list, so the additions may come before,
    // between or after the camp's own.
    for (const std::string& event : eventsOf(camp)) EXPECT_THAT(events, testing::Contains(event));
    EXPECT_THAT(events, testing::Contains(testing::StartsWith("actv_npc 28,6"))) << "the host's place, from the camp";
    EXPECT_EQ(std::ranges::count_if(
                  events, [](const std::string& event) { return event.find("id=8901") != std::string::npos; }),
              6)
        << "the plaza's lanterns";
    // Containing the camp's events would also hold for a plain copy; the larger count shows that
    // something was added.
    EXPECT_GT(festival.eventData.size(), camp.eventData.size());
}

}
