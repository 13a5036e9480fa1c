// The way through every floor of the abyss, as a player finds it by taps on the map at the design's size of screen.

#include "driver/game_fixture.h"
#include "driver/grid_map.h"
#include "engine/director.h"
#include "rules/rantile.h"
#include "rules/room_plan.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/ports/hud.h"
#include "runtime/row.h"
#include "ui/transition.h"
#include "world/map/map.h"
#include "world/map/map_switch.h"
#include "world/map/map_top.h"
#include "world/map/tile.h"

#include <climits>
#include <gmock/gmock.h>
#include <set>

namespace {

/// How far inside the view's edges, and outside the HUD's panels, the middle of a tile must be for a finger to tap it.
constexpr double kTapRoom = 12;
constexpr ViewSize kView{1136, 640};

class RunWayJourney : public GameFixture {
protected:
    /// Every map that a layer of the abyss is played on. The wild map's stages are played on the same.
    static std::set<std::string> mapsOfTheLayers() {
        std::set<std::string> maps;
        for (const Row& row : CsvParser::getCsvList("abyss")) {
            for (const std::string& column : row.columns()) {
                if (column.starts_with("map_") && column != "map_random" && column != "map_type" && row.isSet(column))
                    maps.insert(row.text(column));
            }
        }
        return maps;
    }

    static bool isClear(engine::Vec2 point, const std::vector<engine::Rect>& panels) {
        const engine::Size view = engine::Director::viewSize();
        if (point.x < kTapRoom || point.y < kTapRoom || point.x > view.width - kTapRoom ||
            point.y > view.height - kTapRoom) {
            return false;
        }
        return std::ranges::none_of(panels, [&](const engine::Rect& panel) {
            return point.x > panel.x - kTapRoom && point.x < panel.right() + kTapRoom && point.y > panel.y - kTapRoom &&
                   point.y < panel.top() + kTapRoom;
        });
    }

    /// The HUD's panels as a run shows them at the design's size, and then every floor of every map of the layers,
    /// loaded where no run's map is shown, as the game loads each.
    void
    forEachFloor(const std::function<void(const std::string& name, int seed, const MapFile& floor, Map& map)>& check,
                 ViewSize view = kView) {
        setViewSize(static_cast<int>(view.width), static_cast<int>(view.height));
        standInAbyss(1);
        settle();
        panels = ports::hudArea().parts;
        ASSERT_GE(panels.size(), 4U) << "the run's HUD is not shown";
        const double zoom = Map::current->zoom * Map::current->viewZoom;

        MyApp::enterScene("EmptyScene");
        ASSERT_TRUE(waitUntil([] { return MyApp::sceneName() == "EmptyScene" && !Transition::exists(); }));
        Looper::setOwner(scene().get());
        const std::set<std::string> maps = mapsOfTheLayers();
        EXPECT_THAT(maps, testing::IsSupersetOf({"#grove", "#crypt", "*ember_forge"}));
        for (const std::string& name : maps) {
            std::set<const MapFile*> floors;
            for (int seed = 1; seed <= 500; ++seed) {
                const auto floor = Map::getMapData(name, seed);
                if (!floors.insert(floor.get()).second) continue;
                const Ref<Map> map = showMap(*scene(), *floor);
                // As a run's map knows its rooms.
                Ref<const AssembledMap> assembled;
                if (name.starts_with(Rantile::kRandomMark)) assembled = Rantile::make(name, seed, view);
                if (name.starts_with(Rantile::kFixedMark)) assembled = Rantile::makeFix(name, view);
                if (assembled && !assembled->isSingle()) {
                    ASSERT_EQ(&assembled->file, floor.get()) << name;
                    map->top = MapTop{.rooms = assembled.share(assembled->rooms), .exTopType = {}};
                }
                ASSERT_DOUBLE_EQ(map->zoom * map->viewZoom, zoom) << name;
                // The party sees more of the floor as it goes.
                const MapSwitch unseenToo(Map::walkOnVislble, false);
                check(name, seed, *floor, *map);
                map->removeFromParent();
            }
        }
    }

    /// Whether the view shows the middle of the tile clear of the HUD.
    bool isShown(const Map& map, const Tile& tile) const {
        return isClear(map.mapToScreen(map.tileToMap(tile.x, tile.y)), panels);
    }

    std::vector<engine::Rect> panels;
};

/// What a floor holds for the party to go to, rather than what lights or starts it.
bool isPlace(const MapEventData& event) {
    return event.tag != "enter" && event.tag != "dynamic-light" && event.tag != "light" && event.tag != "particle";
}

/// What a player meets on a floor is found by taps: from where the party enters, the player taps a tile that the view
/// shows clear of the HUD, the party walks there and the view follows it, and so on. Every exit and every place that a
/// layer fills with a pack, a chest, a shrine, a mine or a portal must come into the view clear of the HUD while the
/// party stands on a tile that taps reach, with a tile beside it or under it that taps reach too; a way that runs only
/// under the heroes' panel, the rune strip or the corner map at the edge of a floor leaves it out of reach.
TEST_F(RunWayJourney, EveryPlaceOfEveryFloorIsReachedByTapsClearOfTheHud) {
    forEachFloor([&](const std::string& name, int seed, const MapFile& floor, Map& map) {
        const auto enter = std::ranges::find(floor.eventData, "enter", &MapEventData::tag);
        ASSERT_NE(enter, floor.eventData.end()) << name;
        const Ref<Tile> start = map.getTile(enter->x, enter->y);

        // Where the party can walk from the entry, by the game's own way finding, once the doors that the floor's
        // events open are open.
        const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
        // A teleport's pad takes the party to the tile that it is linked to.
        std::vector<std::pair<Ref<Tile>, Ref<Tile>>> pads;
        for (const MapEventLink& link : floor.eventLinkData) {
            for (const MapEventData& event : floor.eventData) {
                if (event.tag == "teleport" && TilePos{event.x, event.y} == link.nodes[0])
                    pads.emplace_back(map.getTile(event.x, event.y), map.getTile(link.nodes[1].x, link.nodes[1].y));
            }
        }
        std::vector<Ref<Tile>> walkable;
        map.forEachTile([&](Tile& tile) {
            const Ref<Tile> each = map.getTile(tile.x, tile.y);
            const auto isWalkedTo = [&](const Ref<Tile>& from) {
                return each == from || !map.findPath(from, each).empty();
            };
            if (isWalkedTo(start) || (tile.getWalk() == 0 && std::ranges::any_of(pads, [&](const auto& pad) {
                                          return isWalkedTo(pad.second);
                                      }))) {
                walkable.push_back(each);
            }
        });

        // From each tile that taps reach, as the view stands while the party is there, every tile shown clear.
        std::set<const Tile*> reached{start.get()};
        std::set<const Tile*> seen;
        std::vector<Ref<Tile>> toVisit{start};
        while (!toVisit.empty()) {
            const Ref<Tile> from = toVisit.back();
            toVisit.pop_back();
            const MapPoint at = map.tileToMap(from);
            map.scrollTo(at.x, at.y);
            map.forEachTile([&](Tile& tile) {
                if (isShown(map, tile)) seen.insert(&tile);
            });
            for (const Ref<Tile>& tile : walkable) {
                if (seen.contains(tile.get()) && reached.insert(tile.get()).second) toVisit.push_back(tile);
            }
            for (const auto& [pad, far] : pads) {
                if (reached.contains(pad.get()) && reached.insert(far.get()).second) toVisit.push_back(far);
            }
        }

        const auto isReached = [&](const TileRect& place) {
            for (int x = place.x - 1; x <= place.x + place.w; ++x) {
                for (int y = place.y - 1; y <= place.y + place.h; ++y) {
                    if (reached.contains(map.tileAt(x, y))) return true;
                }
            }
            return false;
        };
        const auto isSeen = [&](const TileRect& place) {
            for (int x = place.x; x < place.x + place.w; ++x) {
                for (int y = place.y; y < place.y + place.h; ++y) {
                    if (seen.contains(map.tileAt(x, y))) return true;
                }
            }
            return false;
        };
        std::vector<std::string> missed;
        for (const MapEventData& event : floor.eventData) {
            if (!isPlace(event)) continue;
            const std::string place = fmt::format("{} at {},{}", event.tag, event.x, event.y);
            if (!isSeen(event))
                missed.push_back(place + " never shows clear of the HUD");
            else if (!isReached(event))
                missed.push_back(place + " is not reached by taps");
        }
        EXPECT_THAT(missed, testing::IsEmpty()) << name << ", floor of seed " << seed << ": " << reached.size()
                                                << " of " << walkable.size() << " tiles reached by taps";
    });
}

/// Where a player who has come into a room looks around from: the middle of the room's tiles, or the walkable tile
/// nearest to it. The view stands there as it does while the party does.
Ref<Tile> standAtTheMiddle(Map& map, const RoomPlan& rooms, const RoomCell& room) {
    int low = INT_MAX;
    int high = INT_MIN;
    int left = INT_MAX;
    int right = INT_MIN;
    map.forEachTile([&](Tile& tile) {
        if (rooms.roomAt(tile.x, tile.y) != room.index) return;
        left = std::min(left, tile.x);
        right = std::max(right, tile.x);
        low = std::min(low, tile.y);
        high = std::max(high, tile.y);
    });
    const TilePos middle{(left + right) / 2, (low + high) / 2};
    Ref<Tile> stand;
    map.forEachTile([&](Tile& tile) {
        if (rooms.roomAt(tile.x, tile.y) != room.index || tile.getWalk() != 0) return;
        const auto away = [&](const Tile& each) { return std::abs(each.x - middle.x) + std::abs(each.y - middle.y); };
        if (!stand || away(tile) < away(*stand)) stand = map.getTile(tile.x, tile.y);
    });
    if (!stand) return {};
    const MapPoint party = map.tileToMap(stand);
    map.scrollTo(party.x, party.y);
    return stand;
}

/// A player who has come into a room looks around from where its lanes meet: there the view, centred on the party,
/// shows clear of the HUD everything that the room holds, as the exit, a pack, a chest or a shrine. A chest of the
/// glade and the pond lay under the corner map, and the stairs of the forge's heart under the rune strip.
TEST_F(RunWayJourney, FromTheMiddleOfEveryRoomWhatItHoldsShowsClearOfTheHud) {
    forEachFloor([&](const std::string& name, int seed, const MapFile& floor, Map& map) {
        if (!map.top || !map.top->rooms) return;
        const RoomPlan& rooms = *map.top->rooms;
        std::vector<std::string> hidden;
        for (const RoomCell& room : rooms.map) {
            ASSERT_TRUE(standAtTheMiddle(map, rooms, room)) << name << ": room " << room.index;
            for (const MapEventData& event : floor.eventData) {
                if (!isPlace(event) || event.tag == "plug" || rooms.roomAt(event.x, event.y) != room.index) continue;
                if (!isShown(map, *map.getTile(event.x + event.w / 2, event.y + event.h / 2)))
                    hidden.push_back(fmt::format("room {}: {} at {},{}", room.index, event.tag, event.x, event.y));
            }
        }
        EXPECT_THAT(hidden, testing::IsEmpty()) << name << ", floor of seed " << seed << ": hidden under the HUD";
    });
}

/// From the middle of a room the player sees where it leads on: each doorway that the party can walk to shows clear of
/// the HUD, and so does the lane that the party walks to it, up to the doorway, so that a tap anywhere on it leads the
/// party on. The rune strip lay over every lower-right doorway and the end of its lane, and the shrines' row over the
/// upper-right lane of the crypt's rooms; the ember forge's crossing was wider than the view between the heroes' panel
/// and the buttons at the lower right.
TEST_F(RunWayJourney, FromTheMiddleOfEveryRoomEachDoorwayAndItsLaneShowClearOfTheHud) {
    int doorways = 0;
    forEachFloor([&](const std::string& name, int seed, const MapFile& floor, Map& map) {
        if (!map.top || !map.top->rooms) return;
        const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
        const RoomPlan& rooms = *map.top->rooms;
        std::vector<std::string> hidden;
        for (const RoomCell& room : rooms.map) {
            const Ref<Tile> stand = standAtTheMiddle(map, rooms, room);
            ASSERT_TRUE(stand) << name << ": room " << room.index;
            for (const MapEventData& event : floor.eventData) {
                if (event.tag != "plug" || rooms.roomAt(event.x, event.y) != room.index) continue;
                const Path lane = map.findPath(stand, map.getTile(event.x, event.y));
                if (lane.empty()) continue;
                ++doorways;
                const auto inTheDoorway = [&](const Tile& tile) {
                    return tile.x >= event.x && tile.x < event.x + event.w && tile.y >= event.y &&
                           tile.y < event.y + event.h;
                };
                bool doorwayShown = false;
                long laneHidden = 0;
                for (const Ref<Tile>& tile : lane) {
                    if (inTheDoorway(*tile))
                        doorwayShown = doorwayShown || isShown(map, *tile);
                    else if (!isShown(map, *tile))
                        ++laneHidden;
                }
                if (!doorwayShown || laneHidden > 0) {
                    hidden.push_back(
                        fmt::format("room {}: the doorway at {},{} {}, {} of the {} tiles of its lane hidden",
                                    room.index, event.x - room.xOffset, event.y - room.yOffset,
                                    doorwayShown ? "shows" : "is hidden", laneHidden, lane.size()));
                }
            }
        }
        EXPECT_THAT(hidden, testing::IsEmpty()) << name << ", floor of seed " << seed << ": hidden under the HUD";
    });
    EXPECT_GT(doorways, 100);
}

}
