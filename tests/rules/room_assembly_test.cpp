/*
 * Joins three small rooms into one map and checks where each lands, how deep it lies and what
 * becomes of its events, links and tiles. The fixture keeps the rooms in memory and hands them
 * over through a reader callback, while a second callback collects warnings. Expected positions
 * are a room's own coordinates plus its offset and the margin around the map.
 */
#include "base/json.h"
#include "driver/grid_map.h"
#include "rules/room_assembly.h"

#include <gtest/gtest.h>

namespace {

/// The margin for 960 by 640.
constexpr int kMargin = 6;

MapEventData event(const std::string& tag, int x, int y, int w = 1, int h = 1) {
    return {{x, y, w, h}, x, y, tag};
}

class Rooms : public testing::Test {
protected:
    Rooms() {
        files["hub"] = gridMapFile(std::vector(5, std::string(7, '.')));
        files["hub"].eventData = {event("plug", 4, 0, 2, 1), event("plug", 6, 2), event("door", 3, 3)};
        files["hub"].eventLinkData = {{{TilePos{4, 0}, TilePos{3, 3}}}};
        files["gate"] = gridMapFile(std::vector(3, std::string(9, '~')));
        files["gate"].eventData = {event("enter", 1, 1), event("plug", 6, 2, 2, 1), event("lever", 2, 1)};
        files["gate"].eventLinkData = {{{TilePos{2, 1}, TilePos{6, 2}}}};
        files["gate"].mapData.border = {{.from = {1, 1}, .to = {3, 1}, .horizontal = true}};
        files["end"] = gridMapFile({"...", "...", "..."});
        files["end"].eventData = {event("plug", 0, 1), event("go_next", 2, 1)};
        files["rock"] = gridMapFile({"W"});
    }

    // An unknown room name makes the reader throw, because of at(). Warnings are appended with no
    // separator, so two of them run together.
    AssembledMap combine(std::string_view tree, const std::string& sampling = "") {
        const RoomAssembly::Sources sources{.readMap = [&](const std::string& name) { return files.at(name); },
                                            .warn = [&](const std::string& message) { warnings += message; }};
        return RoomAssembly::combine(Json::decode(tree), Value::object({{"sampling", sampling}}), {960, 640}, sources);
    }

    std::map<std::string, MapFile> files;
    std::string warnings;
};

// A child's key is the side it joins: 0 up, 1 right, 2 down, 3 left. The end is written first, yet
// the gate becomes room 2.
constexpr std::string_view kThreeRooms =
    R"({"name":"hub","children":{"1":{"name":"end","abyssEventID":9},"0":{"name":"gate"}}})";

TEST_F(Rooms, PlugsMeetAndDepthIsCountedFromTheEntry) {
    const AssembledMap map = combine(kThreeRooms);
    std::string rooms;
    for (const RoomCell& room : map.rooms.map) {
        rooms += fmt::format("{},{} {} {} at {},{} depth {}; ", room.x, room.y, room.link, room.type,
                             room.xOffset - kMargin, room.yOffset - kMargin, room.depth);
    }
    // The link digits follow the same order of sides, so 1100 is open up and right. The hub sits
    // at 2,3 because its top plug at x 4 must meet the gate's at x 6, right below the gate's 3
    // rows.
    EXPECT_EQ(rooms, "0,0 1100  at 2,3 depth 1; 0,-1 0010 enter at 0,0 depth 0; 1,0 0001 exit at 9,4 depth 2; ");
    EXPECT_EQ(map.rooms.room(1).children, std::vector({2, 3}));
    EXPECT_EQ(map.rooms.room(1).entrance->direction, 2);
    EXPECT_FALSE(map.rooms.room(2).entrance);
    EXPECT_EQ(map.file.maxDepth, 2);
    EXPECT_EQ(map.file.mapData.shape.tileW, 12 + 2 * kMargin);

    const MapEventData& exit = map.file.eventData.back();
    EXPECT_EQ(TilePos(exit.ox, exit.oy), TilePos(11 + kMargin, 5 + kMargin));
    EXPECT_EQ(exit.enterEvent, TileRect(9 + kMargin, 5 + kMargin, 1, 1));
    EXPECT_EQ(exit.abyssEventID, 9);
    EXPECT_EQ(map.file.mapData.border.at(0).to, TilePos(3 + kMargin, 1 + kMargin));
}

TEST_F(Rooms, ALinkRunsThroughJoinedPlugs) {
    // The lever points at the gate's plug and the hub's plug at the door, so the join adds a third
    // link straight from lever to door.
    const MapEventLink leverToDoor{{TilePos{2 + kMargin, 1 + kMargin}, TilePos{5 + kMargin, 6 + kMargin}}};
    const auto links = combine(kThreeRooms).file.eventLinkData;
    ASSERT_EQ(links.size(), 3U);
    EXPECT_EQ(links.back(), leverToDoor);
}

TEST_F(Rooms, EqualRecordsShareAnIndexAndSamplesFillOnlyTheGaps) {
    const auto groundAt = [](const AssembledMap& map, int x, int y) {
        return map.file.mapData.stacks[engine::kGroundStack][map.rooms.shape.indexOf(x, y)];
    };
    EXPECT_EQ(groundAt(combine(kThreeRooms), 0, 0), 0);
    const AssembledMap map = combine(kThreeRooms, "rock");
    EXPECT_EQ(map.file.mapData.tileMap.size(), 3U);
    // Indices start at 1: the hub's dots come first, the gate's waves second, the rock third. The
    // sample lands in the margin, which still belongs to no room.
    EXPECT_EQ(groundAt(map, 0, 0), 3);
    EXPECT_EQ(groundAt(map, kMargin, kMargin), 2);
    EXPECT_FALSE(map.rooms.roomAt(0, 0));
    EXPECT_EQ(map.rooms.roomAt(kMargin, kMargin), 2);
}

TEST_F(Rooms, AJoinWithoutItsPlugIsSkippedWithAWarning) {
    // The gate has no plug in its top edge for child 0, and the end has none in its own top edge
    // to meet child 2's join.
    const auto tree = R"({"name":"gate","children":{"0":{"name":"hub"},"2":{"name":"end"}}})";
    EXPECT_EQ(combine(tree).rooms.map.size(), 1U);
    EXPECT_EQ(warnings, "rantile childPlugMap no child gaterantile childPlugMap no child end");
}

}
