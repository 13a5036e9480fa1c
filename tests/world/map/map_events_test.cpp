/*
 * Builds small maps in memory, with events and the links between them, and checks what
 * MapEventManager, teleports and battle fields make of them. A test adds events, links them by the
 * indices it got back, and then loads; after that the manager works from the loaded map. Triggers
 * are driven by hand through retile and stop calls, or by walking a party over the tiles. Results
 * are read from the tiles: walk values, lights, and the clips that stand there.
 */
#include "driver/unit_fixture.h"
#include "world/battle/war_machine.h"
#include "world/map/battle_field.h"
#include "world/map/dungeon_event.h"
#include "world/map/map_event_manager.h"
#include "world/map/teleport.h"
#include "world/map/tile.h"

namespace {

using namespace MapEventManager;
using testing::ElementsAre;

class MapEventsTest : public UnitFixture {
protected:
    /// Returns its index.
    int add(const std::string& tag, TileRect area, const std::string& info = {}, const std::string& condition = {}) {
        file.eventData.push_back({area, area.x, area.y, tag, info, tag, condition});
        // The size after the push, so the first event has index 1, as in getEventByIndex; link()
        // takes the 1 off again.
        return static_cast<int>(file.eventData.size());
    }

    int add(const std::string& tag, int x, int y, const std::string& info = {}) { return add(tag, {x, y, 1, 1}, info); }

    /// Each to the next.
    void link(const std::vector<int>& indices) {
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const MapEventData& from = file.eventData[indices[i - 1] - 1];
            const MapEventData& to = file.eventData[indices[i] - 1];
            // A link stores the original places of its two ends, not their indices. Three indices
            // give two links, first to second and second to third.
            file.eventLinkData.push_back({{{{from.ox, from.oy}, {to.ox, to.oy}}}});
        }
    }

    void load() {
        // The events go in with the file, so they have to be added before this.
        loadFile(file);
        lookAt(*map, 8, 8);
    }

    MapFile file = gridMapFile(std::vector(60, std::string(60, '.')));
};

TEST_F(MapEventsTest, TriggersFireOnceForEachEntryAndOnEveryStop) {
    add("inquire-dialog", {2, 2, 2, 1});
    add("skill_test_start", 4, 2);
    add("teleport", 6, 2);
    load();
    std::vector<std::string> heard;
    setTileTriggerListener([&](const MapEventRef& event, std::string_view kind, const Ref<Tile>&) {
        heard.push_back(fmt::format("{} {}", kind, event->index));
    });
    for (int x = 2; x <= 6; ++x) {
        tileTriggerRetile(tile(x - 1, 2), tile(x, 2));
        // With no tile to come from, nothing counts as entered or left, so none of these calls is
        // heard.
        tileTriggerRetile({}, tile(x, 2)); // as after a battle
    }
    tileTriggerStop(tile(6, 2));
    tileTriggerStop(tile(6, 2));
    // Event 1 covers two tiles but is entered once, and left on the step from 3 to 4. Event 2 is
    // heard only on leaving and the teleport only on standing, once for each of the two stops.
    EXPECT_THAT(heard, ElementsAre("enter 1", "leave 1", "leave 2", "stand 3", "stand 3"));
}

TEST_F(MapEventsTest, AFinishedEventUncoversWhatWaitsBehindItsBridge) {
    const int trigger = add("press", 1, 1);
    const int target = add("link-target", 3, 1, "delay=30");
    const int hidden = add("effect", 8, 8, "id=chest");
    const int barred = add("walk", {5, 5, 1, 1}, "level=2", "type=LEVEL_MORE\nvalue=9");
    add("effect", 7, 8, "id=chest");
    // Only x changes. The original place stays at 7,8, and links go by that, so the link to 8,8
    // doesn't reach this clip and it shows from the start.
    file.eventData.back().x = 8; // on the same tile, but not linked
    link({trigger, add("link-trigger", 2, 1), target, hidden});
    link({target, barred});
    load();
    EXPECT_EQ(countOf("effect"), 1);

    linkTrigger(getEventByIndex(trigger));
    // One frame short of the target's delay of 30.
    frames(29);
    EXPECT_EQ(countOf("effect"), 1);
    frames(3);
    EXPECT_EQ(countOf("effect"), 2) << "only the new clip is made";
    // Linked to the same target, but its condition is not met, so uncovering leaves it without
    // effect.
    EXPECT_EQ(tile(5, 5)->getWalk(), 0);

    lookAt(*map, 50, 50);
    frames();
    EXPECT_EQ(countOf("effect"), 0);
    lookAt(*map, 8, 8);
    // Both clips return, so the event stays uncovered after its tile has been out of view.
    EXPECT_EQ(countOf("effect"), 2);
}

TEST_F(MapEventsTest, AHubShowsOneOfItsEventsInItsOwnPlace) {
    const int hub = add("hub", 8, 8);
    const int never = add("walk", 1, 1, "level=2\nhub_power=0");
    link({never, hub, add("walk", 2, 2, "level=1\nhub_pos=1")});
    load();
    active(getEventByIndex(never));
    // The event with a power of 0 is passed over although it was the one activated. The other
    // lends its level of 1 to the hub's tile, and the two events' own tiles stay open.
    EXPECT_EQ(tile(8, 8)->getWalk(), 1);
    EXPECT_EQ(tile(1, 1)->getWalk() + tile(2, 2)->getWalk(), 0);
}

TEST_F(MapEventsTest, EntrancesAndChainsFollowTheirLinks) {
    const int seated = add("enter", 1, 1, "index=7");
    link({add("sit_face", 1, 5), seated, add("enter_sit", 2, 1), add("enter_sit", 3, 1)});
    const int walked = add("enter", 5, 5, "mode=2");
    link({walked, add("enter_dest", 5, 8)});
    add("enter_tag", 9, 9, "tag=back");
    const int start = add("td-enter", 20, 1);
    const int goal = add("td-target", 20, 9);
    link({start, add("td-node", 21, 2), add("td-node", 21, 3), goal});
    // A second way to the same goal, with one node where the first has two; the search below must
    // return this shorter one, whose node is at x 19.
    link({start, add("td-node", 19, 5), goal});
    load();

    EXPECT_EQ(getMapEnter().dest->y, 8);
    EXPECT_EQ(getEventByIndex(walked)->mode, 2);
    EXPECT_EQ(getMapEnter("", "1,1").seats.size(), 2);
    // Found by the index=7 in its info, which is not its index in the file.
    EXPECT_EQ(getMapEnter("", "", "7").face->y, 5);
    EXPECT_EQ(getMapEnter("back").enter->x, 9);
    EXPECT_FALSE(getMapEnter("nowhere").enter);
    EXPECT_EQ(findLinkTo(getEventByIndex(start), "td-target", "td-node").at(1)->x, 19);
    EXPECT_TRUE(findLinkTo(getEventByIndex(start), "enter", "td-node").empty());
}

TEST_F(MapEventsTest, LightsFallOffAndPulse) {
    add("light", {5, 5, 3, 1}, "light=0.8\nradius=2");
    add("dynamic-light", 12, 12, "light=0.2-1\nradius=1-3\ntime=60\nchaos=0");
    add("light", 9, 9, "radius=2");
    load();
    const auto lightOn = [&](int x, int y) {
        const auto& lights = tile(x, y)->light.clipLightMap;
        return lights.empty() ? 0 : lights.begin()->second.light;
    };
    EXPECT_DOUBLE_EQ(lightOn(5, 5), 0.8);
    // The area ends at x 7, so 8 is one tile outside it. With a radius of 2 half the strength is
    // left, and the curve makes that 0.8 * 0.5^0.7, about 0.49.
    EXPECT_DOUBLE_EQ(lightOn(8, 5), 0.8 * std::pow(0.5, 0.7));
    frames(2);
    // Near the peak of the pulse the radius is close to 3 and reaches two tiles out. Thirty frames
    // later, half of its time of 60, light and radius are near their least, and the tile gets
    // nothing.
    EXPECT_GT(lightOn(14, 12), 0.3);
    frames(30);
    EXPECT_LT(lightOn(12, 12), 0.3);
    EXPECT_EQ(lightOn(14, 12), 0);
}

TEST_F(MapEventsTest, ATeleportCarriesThePartyAcrossItsPad) {
    using DungeonEvent::TeleportWay;
    // Each way holds the tile just before the pad and the one two tiles past it: for a pad at 0,10
    // these are 0,9 and 0,12. The last four pads are exact diagonals, where either axis would do,
    // and fix which one is taken.
    const std::pair<TilePos, TeleportWay> ways[] = {
        {{0, 10}, {{0, 9}, {0, 12}}},     {{5, 5}, {{5, 4}, {5, 7}}},    {{-5, 5}, {{-4, 5}, {-7, 5}}},
        {{-5, -5}, {{-5, -4}, {-5, -7}}}, {{5, -5}, {{4, -5}, {7, -5}}},
    };
    for (const auto& [pad, way] : ways)
        EXPECT_EQ(DungeonEvent::wayBetween({0, 0}, pad, 3), way) << pad.x << ',' << pad.y;

    link({add("teleport", 8, 8), add("teleport", 8, 18, "mode=2")});
    add("teleport", 7, 8);
    load();
    setTileTriggerListener(DungeonEvent::onMapTrigger);
    const auto player = party(6, 8);
    send(player, 7, 8);
    framesUntilStill(player);
    EXPECT_FALSE(player->isGoDirectionLocked()) << "a pad that leads nowhere holds nobody";

    send(player, 8, 8);
    ASSERT_GE(framesUntil([&] { return player->inTeleport; }), 0);
    EXPECT_TRUE(player->isGoDirectionLocked());
    frames(30);
    EXPECT_EQ(player->getTrainUnits().back()->opacity, 0);
    ASSERT_GE(framesUntil([&] { return !player->isGoDirectionLocked(); }), 0);
    frames(10);
    // Two tiles past the far pad at 8,18, going the same way on.
    EXPECT_EQ(player->tile->tag, "8_20");
    EXPECT_TRUE(player->mapTouchEnabled);
    EXPECT_EQ(player->getTrainUnits().back()->opacity, 255);
}

TEST_F(MapEventsTest, ABattleFieldIsFencedDimmedAndGivenBack) {
    load();
    const auto giant = walker(8, 8);
    map->battle().beginPreparing(tile(8, 8));
    BattleField field(*map, 4, false);
    EXPECT_THAT(field.involved(), ElementsAre(giant));
    // The field reaches 4 tiles from 8,8, so 12 is its last column. The free tile nearest to the
    // far-off request is there, and one column further in for a size of 2.
    EXPECT_EQ(field.takeFreeTile(*tile(20, 8), 1)->tag, "12_8");
    EXPECT_EQ(field.takeFreeTile(*tile(20, 8), 2)->tag, "11_8");
    field.makeRoomFor(*giant, 124);
    bool hasStarted = false;
    field.close([&] { hasStarted = true; });

    EXPECT_NEAR(framesUntil([&] { return hasStarted; }), 45, 1);
    EXPECT_FALSE(map->isBattlePrepare());
    EXPECT_NEAR(map->viewZoom, 0.9662, 1e-4);
    EXPECT_NEAR(tile(8, 11)->getGroundLight(), 0.7155, 0.01);
    // Row 13 is the first outside the field. Its light is half of what the falloff alone would
    // give, and its walk value of 2 is the fence.
    EXPECT_NEAR(tile(8, 13)->getGroundLight(), 0.4648 / 2, 0.01);
    EXPECT_EQ(tile(8, 13)->getWalk(), 2);

    map->battleOff();
    frames(40);
    EXPECT_EQ(map->viewZoom, 1);
    EXPECT_EQ(tile(8, 13)->getWalk(), 0);
    // Above the 0.2324 it was dimmed to, so the light is coming back.
    EXPECT_GT(tile(8, 13)->getGroundLight(), 0.25);
}

}
