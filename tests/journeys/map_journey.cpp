#include "driver/map_fixture.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/tilemap/tile_layout.h"
#include "rules/map_file.h"
#include "rules/rantile.h"
#include "world/map/map_background.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"

#include <gmock/gmock.h>
#include <set>

namespace {

constexpr ViewSize kView{1136, 640};

class MapJourney : public MapFixture {
protected:
    /// The anchor tile of the first event of that kind.
    TilePos eventAt(const std::string& tag) const {
        const auto file = Map::getMapData(map->mapName);
        const auto event = std::ranges::find(file->eventData, tag, &MapEventData::tag);
        return event == file->eventData.end() ? TilePos{-1, -1} : TilePos{event->ox, event->oy};
    }

    /// As the camera follows a walker.
    void walkViewTo(TilePos place) {
        const MapPoint point = map->tileToMap(place.x, place.y);
        map->tweenScrollTo(point.x, point.y, {.frames = 20});
        map->tweenFov(point.x, point.y, 20);
        frames(45);
    }

    double brightnessAt(engine::Vec2 screen) {
        const engine::Color color = pixel(screen);
        return (color.r + color.g + color.b) / 3.0;
    }
};

TEST_F(MapJourney, TheCampScrollsWithLightMaskAndBackground) {
    loadMap("camp");
    const TilePos enter = eventAt("enter");
    walkViewTo(enter);
    shot("map_camp_square");
    EXPECT_EQ(map->name, "火炬营地");
    EXPECT_GT(tile(enter.x, enter.y)->getGroundLight(), tile(enter.x + 7, enter.y + 7)->getGroundLight() + 0.1);
    EXPECT_LE(engine::Director::countDrawCalls(), 40);

    const engine::Vec2 viewBefore = map->mapToLayer(map->x, map->y);
    const engine::Vec2 skyBefore = map->bgStack.at(1)->getPosition();
    walkViewTo({14, 14});
    shot("map_camp_gate");
    const engine::Vec2 moved = map->mapToLayer(map->x, map->y) - viewBefore;
    EXPECT_NEAR((map->bgStack[1]->getPosition() - skyBefore - moved * 0.8).length(), 0, 0.01);
    EXPECT_EQ(map->mask->getPosition(), map->mapToLayer(14.5 * 96, 14.5 * 96));
    EXPECT_FALSE(tile(enter.x, enter.y)->getVisible());
    EXPECT_TRUE(tile(14, 14)->getVisible());

    walkViewTo({42, 42});
    shot("map_camp_lake");
    walkViewTo({41, 13});
    shot("map_camp_drill_ground");
    const double byDay = brightnessAt({200, 320});
    map->setLightConfig({.min = 0.1, .radius = 0.3});
    frames(40);
    EXPECT_LT(brightnessAt({200, 320}), byDay * 2 / 3) << "only torches light the edge of the view";

    map->recoverConfig();
    map->setViewZoom(0.27, true);
    lookAt(*map, 29, 29);
    shot("map_camp_whole");
}

TEST_F(MapJourney, TheOtherProjectionsScrollAndStopAtTheirEdges) {
    loadMap("test_square");
    walkViewTo(eventAt("enter"));
    shot("map_square");
    walkViewTo({0, 0});
    shot("map_square_corner");
    EXPECT_EQ(MapPoint(map->x, map->y), MapPoint(568, 320));
    EXPECT_FALSE(tile(19, 13)->getVisible());

    loadMap("test_cut");
    walkViewTo(eventAt("enter"));
    shot("map_cut");
    EXPECT_FALSE(tile(0, 0));
    walkViewTo({0, 14});
    shot("map_cut_corner");
    for (const engine::Vec2 corner : {engine::Vec2(64, 32), {64, 608}, {1072, 32}, {1072, 608}}) {
        EXPECT_TRUE(map->mapToTile(map->screenToMap(corner))) << "the view has left the rectangle";
    }
}

TEST_F(MapJourney, EveryDungeonShowsItsRoomsAndClosesTheGapsBetweenThem) {
    for (const std::string name : {"#crypt", "#grove", "*ember_forge"}) {
        loadMap(name);
        const RoomPlan& rooms = *map->top->rooms;
        for (const RoomCell& room : rooms.map) {
            walkViewTo({room.xOffset + 7, room.yOffset + 6});
            shot(fmt::format("map_{}_{}", name.substr(1), room.index));
        }
        map->forEachTile([&](Tile& each) {
            if (!rooms.roomAt(each.x, each.y)) EXPECT_EQ(each.getWalk(), 2) << name << " " << each.tag;
        });
        const TilePos enter = eventAt("enter");
        map->setEventTopType(enter, Rantile::MAP_TYPE::CHEST, 4);
        map->setEventTopType({0, 0}, Rantile::MAP_TYPE::MINE, 5);
        ASSERT_EQ(map->top->exTopType.size(), 1U);
        EXPECT_EQ(rooms.room(map->top->exTopType.begin()->first).type, "enter");
    }
}

TEST_F(MapJourney, ASeedAlwaysGivesTheSameFloor) {
    const auto first = Rantile::make("#crypt", 4711, kView);
    // A built floor is kept for a minute after it was made.
    wait(61);
    Rantile::clearOnScene();
    const auto second = Rantile::make("#crypt", 4711, kView);
    ASSERT_NE(first, second) << "the floor was not built again";
    EXPECT_EQ(first->file.eventData, second->file.eventData);
    EXPECT_EQ(first->rooms.tile, second->rooms.tile);
    EXPECT_EQ(first->file.mapData.stacks, second->file.mapData.stacks);

    wait(59); // within the minute that the second is kept
    Rantile::clearOnScene();
    EXPECT_EQ(Rantile::make("#crypt", 4711, kView), second);
}

TEST_F(MapJourney, OnEveryFloorAllEventsCanBeReachedFromTheEntry) {
    for (const std::string name : {"#crypt", "#grove", "*ember_forge"}) {
        std::set<const MapFile*> floors;
        for (int seed = 1; seed <= 500; ++seed) {
            const auto floor = Map::getMapData(name, seed);
            if (!floors.insert(floor.get()).second) continue;
            loadFile(*floor);
            const MapSwitch unseenToo(Map::walkOnVislble, false);
            const auto enter = std::ranges::find(floor->eventData, "enter", &MapEventData::tag);
            int exits = 0;
            for (const MapEventData& event : floor->eventData) {
                exits += event.tag == "go_next" || event.tag == "exit";
                const Ref<Tile> middle = tile(event.x + event.w / 2, event.y + event.h / 2);
                EXPECT_FALSE(map->findPath(tile(enter->x, enter->y), middle).empty())
                    << name << ", seed " << seed << ": " << event.tag << " at " << middle->tag;
            }
            EXPECT_EQ(exits, 1);
        }
        EXPECT_EQ(floors.size(), name[0] == '#' ? 6U : 1U);
    }
}

/// A low thing set down on a walled map, a crate, a barrel, an urn or a grave, shows whole: no wall stands on a tile in
/// front of it on the screen, straight below, where the wall rose over all but its lid, which then showed through the
/// wall's top as a lit gap (the crates and urns in the front corners of the crypt's rooms, the Wayfarers' Rest's and
/// the wyrm's court's), nor below to either side, where it hid half of it. Every floor of a map of rooms is looked at.
TEST_F(MapJourney, NoLowThingHidesBehindTheWallsInFrontOfIt) {
    const std::pair<const char*, std::size_t> maps[] = {
        {"#crypt", 6}, {"*ember_forge", 1},       {"wayside", 1},
        {"rift", 1},   {"naraka_crypt_court", 1}, {"naraka_crypt_hollow", 1},
    };
    std::vector<std::string> hidden;
    for (const auto& [name, floorCount] : maps) {
        std::set<const MapFile*> floors;
        for (int seed = 1; seed <= 500; ++seed) {
            const auto floor = Map::getMapData(name, seed);
            ASSERT_TRUE(floor) << "no map " << name;
            if (!floors.insert(floor.get()).second) continue;
            const MapData& grid = floor->mapData;
            const engine::GridShape& shape = grid.shape;
            std::vector<engine::TileKind> kinds;
            for (const Value& record : grid.objMap) kinds.push_back(engine::TileKind::fromJson(record));
            const auto objectAt = [&](int x, int y) -> const engine::TileKind* {
                if (!shape.isLegal(x, y)) return nullptr;
                const int index = grid.stacks[engine::kObjectStack].at(shape.indexOf(x, y));
                return index > 0 ? &kinds.at(index - 1) : nullptr;
            };
            const auto isWall = [&](int x, int y) {
                const engine::TileKind* kind = objectAt(x, y);
                return kind && kind->opaque;
            };
            for (int x = 0; x < shape.tileW; ++x) {
                for (int y = 0; y < shape.tileH; ++y) {
                    const engine::TileKind* kind = objectAt(x, y);
                    const bool isLow =
                        kind && !kind->opaque && kind->walk == 1 && kind->lightHeight == 0 && kind->sway == 0;
                    if (isLow && (isWall(x + 1, y + 1) || isWall(x + 1, y) || isWall(x, y + 1)))
                        hidden.push_back(
                            fmt::format("{}, seed {}: {} at {},{}", name, seed, kind->frames.front(), x, y));
                }
            }
        }
        EXPECT_EQ(floors.size(), floorCount) << name;
    }
    EXPECT_THAT(hidden, testing::IsEmpty());
}

/// On every floor whose doorways open onto a path of a ground of its own, every path leads on: none runs up to scenery
/// that ends it, as the arms of a crossroads did at the doorways that the layout shuts. A tile ends its path where the
/// path runs on behind it along one axis, farther than it reaches across, and what lies ahead on that axis blocks.
TEST_F(MapJourney, OnEveryFloorEveryPathLeadsOn) {
    const TilePos steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const std::string name : {"#crypt", "#grove"}) {
        std::set<const MapFile*> floors;
        int withPaths = 0;
        for (int seed = 1; seed <= 500; ++seed) {
            const auto floor = Map::getMapData(name, seed);
            if (!floors.insert(floor.get()).second) continue;
            loadFile(*floor);
            const engine::GridShape& shape = floor->mapData.shape;
            const std::vector<int>& grounds = floor->mapData.stacks[engine::kGroundStack];
            const auto groundAt = [&](int x, int y) {
                return shape.isLegal(x, y) ? grounds.at(shape.indexOf(x, y)) : 0;
            };
            const auto isOpen = [&](int x, int y) { return map->getTile(x, y) && map->getTile(x, y)->getWalk() == 0; };
            // The exit's room is entered by a doorway, whose ground is that of the paths.
            const auto exit = std::ranges::find(floor->eventData, "go_next", &MapEventData::tag);
            ASSERT_TRUE(exit != floor->eventData.end() && exit->enterEvent) << name << ", seed " << seed;
            const int path = groundAt(exit->enterEvent->x, exit->enterEvent->y);
            std::map<int, int> openCells;
            for (int x = 0; x < shape.tileW; ++x) {
                for (int y = 0; y < shape.tileH; ++y) openCells[groundAt(x, y)] += isOpen(x, y) ? 1 : 0;
            }
            const int common =
                std::ranges::max_element(openCells, {}, [](const auto& entry) { return entry.second; })->first;
            if (path == common) continue;
            ++withPaths;
            const auto isPath = [&](int x, int y) { return groundAt(x, y) == path; };
            const auto run = [&](int x, int y, TilePos step) {
                int length = 1;
                for (const int sign : {1, -1}) {
                    for (int k = 1; isPath(x + sign * k * step.x, y + sign * k * step.y); ++k) ++length;
                }
                return length;
            };
            std::vector<std::string> ends;
            for (int x = 0; x < shape.tileW; ++x) {
                for (int y = 0; y < shape.tileH; ++y) {
                    for (const TilePos step : steps) {
                        if (!isPath(x, y) || !isPath(x - step.x, y - step.y) || isOpen(x + step.x, y + step.y))
                            continue;
                        if (run(x, y, step) > run(x, y, {step.y, step.x}))
                            ends.push_back(fmt::format("{},{} toward {},{}", x, y, x + step.x, y + step.y));
                    }
                }
            }
            EXPECT_THAT(ends, testing::IsEmpty()) << name << ", seed " << seed << ": paths that end in scenery";
        }
        EXPECT_EQ(floors.size(), 6U) << name;
        EXPECT_EQ(withPaths, name == "#grove" ? 6 : 0) << name << ": the floors whose doorways open onto a path";
    }
}

// Every tile on the way costs 5, so the digests decide: 0_1 (17..), 2_2 (52..), 1_0 (72..), 0_2 (8d..), 1_2 (ab..),
// 2_0 (bb..), 1_1 (ec..), 2_1 (f9..). They are taken as 0_0, 0_1, 1_0, 0_2, 1_2, 2_2, and 1_2 is opened from 0_2.
TEST_F(MapJourney, APathFollowsTheOrderOfTheDigests) {
    loadOpenGround(3);
    EXPECT_EQ(tagsOf(map->findPath(tile(0, 0), tile(2, 2))), "0_0 0_1 0_2 1_2 2_2");
}

}
