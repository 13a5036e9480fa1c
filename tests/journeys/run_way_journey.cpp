// The way through every floor of the abyss, as a player finds it by taps on the map at the design's size of screen.

#include "driver/game_fixture.h"
#include "driver/grid_map.h"
#include "driver/run_fixture.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "model/dungeon/info_dungeon.h"
#include "proto/dungeon.h"
#include "rules/rantile.h"
#include "rules/room_plan.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "runtime/row.h"
#include "standin/dungeon.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dungeon/room_marks.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/top_map.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/map_switch.h"
#include "world/map/map_top.h"
#include "world/map/monster_set.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit_bars.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <string_view>

namespace {

/// How far inside the view's edges, and outside the HUD's panels, the middle of a tile must be for a finger to tap it.
constexpr double kTapRoom = 12;
constexpr ViewSize kView{1136, 640};
/// The shapes of view that players have: the design's, which a squarer window keeps; a wide screen's; a long phone's.
constexpr ViewSize kViews[] = {{960, 640}, kView, {1422, 640}};

std::string nameOfView(const testing::TestParamInfo<ViewSize>& view) {
    return fmt::format("{}x{}", view.param.width, view.param.height);
}
/// A monster this near the party, in tiles, is one that it walks up to.
constexpr double kNearTiles = 8;
/// The Boar Wood's spot of the wild map.
constexpr int kBoarWood = 1;
/// How far from where a fight ends, in tiles, what there is to tap lies beside its ground: as far as its loot is
/// thrown.
constexpr int kBesideTheFight = 4;
/// The layer of the abyss that ends the first area, in the forge where its boss waits.
constexpr int kForgeLayer = 4, kRestLayer = 5;

/// Whether the point lies under the panel, or too near it for a finger to tap it.
bool isUnder(engine::Vec2 point, const engine::Rect& panel) {
    return point.x > panel.x - kTapRoom && point.x < panel.right() + kTapRoom && point.y > panel.y - kTapRoom &&
           point.y < panel.top() + kTapRoom;
}

/// Whether the view shows the point clear of the panels, far enough inside its edges for a finger to tap it.
bool isClear(engine::Vec2 point, const std::vector<engine::Rect>& panels) {
    const engine::Size view = engine::Director::viewSize();
    if (point.x < kTapRoom || point.y < kTapRoom || point.x > view.width - kTapRoom ||
        point.y > view.height - kTapRoom) {
        return false;
    }
    return std::ranges::none_of(panels, [&](const engine::Rect& panel) { return isUnder(point, panel); });
}

/// Whether the view shows the point inside its edges, not at the very edge, where it is coming into it or leaving it.
bool isInView(engine::Vec2 point) {
    const engine::Size view = engine::Director::viewSize();
    return point.x > kTapRoom && point.y > kTapRoom && point.x < view.width - kTapRoom &&
           point.y < view.height - kTapRoom;
}

/// The pack that waits in the room of the floor's way down, where its boss stands.
std::optional<MapEventRef> packByTheWayDown(const RoomPlan& rooms) {
    const MapEventRef stairs = MapEventManager::getEventByTagOne("go_next");
    const std::optional<int> lair = rooms.roomAt(stairs->x, stairs->y);
    const auto packs = MapEventManager::getEventByTagArray("monster");
    const auto pack =
        std::ranges::find_if(packs, [&](const MapEventRef& each) { return rooms.roomAt(each->x, each->y) == lair; });
    if (pack == packs.end()) return std::nullopt;
    return *pack;
}

/// The drawn monster of that pack, once its monsters stand: the last of them, its boss.
Ref<Monster> bossOf(const MapEventRef& pack) {
    Ref<Monster> boss;
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        if (monster->eventPack && monster->eventPack->eventData.get() == pack.get() && monster->bmp) boss = monster;
    }
    return boss;
}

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

    /// The HUD's panels as a run shows them at the design's size, and then every floor of every map of the layers,
    /// loaded where no run's map is shown, as the game loads each.
    void
    forEachFloor(const std::function<void(const std::string& name, int seed, const MapFile& floor, Map& map)>& check,
                 ViewSize view = kView) {
        const std::set<std::string> maps = mapsOfTheLayers();
        EXPECT_THAT(maps, testing::IsSupersetOf({"#grove", "#crypt", "*ember_forge"}));
        forEachFloorUnder([this] { standInAbyss(1); }, maps, check, view);
    }

    /// The same, under the HUD that `enterRun` shows, for the maps given.
    void forEachFloorUnder(
        const std::function<void()>& enterRun, const std::set<std::string>& maps,
        const std::function<void(const std::string& name, int seed, const MapFile& floor, Map& map)>& check,
        ViewSize view = kView) {
        setViewSize(static_cast<int>(view.width), static_cast<int>(view.height));
        enterRun();
        settle();
        panels = ports::hudArea().parts;
        ASSERT_GE(panels.size(), 4U) << "the run's HUD is not shown";
        const double zoom = Map::current->zoom * Map::current->viewZoom;

        MyApp::enterScene("EmptyScene");
        ASSERT_TRUE(waitUntil([] { return MyApp::sceneName() == "EmptyScene" && !Transition::exists(); }));
        Looper::setOwner(scene().get());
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

    /// Every map that the stars of the Boar Wood are played on.
    static std::set<std::string> mapsOfBoarWood() {
        std::set<std::string> maps;
        for (const Row& star : CsvParser::getCsvList("wild_star")) {
            if (star.integer("spot") != kBoarWood) continue;
            const Row stage = CsvParser::getCsvData("stage", star.integer("stage_id"));
            for (const std::string& column : stage.columns()) {
                if (column.starts_with("map_") && column != "map_type" && stage.isSet(column))
                    maps.insert(stage.text(column));
            }
        }
        return maps;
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

/// The room beyond a doorway of a room, if the doorway is joined to one.
std::optional<int> roomBeyond(const RoomPlan& rooms, int room, const TileRect& doorway) {
    for (int x = doorway.x - 1; x <= doorway.x + doorway.w; ++x) {
        for (int y = doorway.y - 1; y <= doorway.y + doorway.h; ++y) {
            const std::optional<int> beyond = rooms.roomAt(x, y);
            if (beyond && *beyond != room) return beyond;
        }
    }
    return std::nullopt;
}

/// Where the party stands on its way through a room, and where it walks to: the middle of the room, and each tile of
/// each lane from there to a doorway, once as it stops there and once as it walks on to the middle of the room beyond.
struct Stand {
    Ref<Tile> tile;
    Path way; ///< The tiles to come.
    int room = 0;
    /// The doorway that the lane leads to, on a lane.
    std::optional<TileRect> doorway;
    /// The room that the way leads into, if it leads through the doorway.
    std::optional<int> beyond;
    /// The room that the lane leads into, for a party stopped on it: what it holds lies ahead of the party too.
    std::optional<int> toward;
    /// The room's doorway that leads on toward the floor's way out, if it has one.
    std::optional<TileRect> onward;

    /// Whether the party looks for the place from here: what the room where its way ends holds, and the doorways that
    /// the way goes through. The other doorways of a room show from its middle: on a lane, those across the room are
    /// behind the party, but for the one that leads on toward the way out, which a party stopped there looks for too;
    /// those of the room beyond are seen once it stands there.
    bool looksFor(const RoomPlan& rooms, const MapEventData& place) const {
        const std::optional<int> in = rooms.roomAt(place.x, place.y);
        const auto& area = static_cast<const TileRect&>(place);
        const bool isWalkedThrough = area == doorway || std::ranges::any_of(way, [&](const Ref<Tile>& tile) {
                                         return place.contains(tile->x, tile->y);
                                     });
        if (place.tag == "plug" && doorway) return isWalkedThrough || (way.empty() && area == onward);
        return in == (beyond ? *beyond : room) || (toward && in == *toward);
    }
};

/// The room that the way on leads into from the room: of the rooms joined to it, the one on the way to the room of
/// the floor's way out.
std::optional<int> roomOnward(const RoomPlan& rooms, int room) {
    for (const RoomCell& cell : rooms.map) {
        if (cell.type != "exit") continue;
        for (const RoomCell* at = &cell; at->parent; at = &rooms.room(*at->parent)) {
            if (at->parent == room) return at->index;
        }
    }
    return std::nullopt;
}

std::vector<Stand> standsOf(Map& map, const RoomPlan& rooms, const MapFile& floor, const RoomCell& room) {
    const Ref<Tile> middle = standAtTheMiddle(map, rooms, room);
    if (!middle) return {};
    std::optional<TileRect> onward;
    if (const std::optional<int> next = roomOnward(rooms, room.index)) {
        for (const MapEventData& event : floor.eventData) {
            if (event.tag == "plug" && rooms.roomAt(event.x, event.y) == room.index &&
                roomBeyond(rooms, room.index, event) == next)
                onward = event;
        }
    }
    std::vector<Stand> stands{
        {.tile = middle, .way = {}, .room = room.index, .doorway = {}, .beyond = {}, .toward = {}, .onward = onward}};
    for (const MapEventData& event : floor.eventData) {
        if (event.tag != "plug" || rooms.roomAt(event.x, event.y) != room.index) continue;
        const std::optional<int> beyond = roomBeyond(rooms, room.index, event);
        if (!beyond) continue;
        const Ref<Tile> there = standAtTheMiddle(map, rooms, rooms.room(*beyond));
        const Path lane = map.findPath(middle, map.getTile(event.x, event.y));
        for (const Ref<Tile>& tile : lane) {
            if (tile != middle)
                stands.push_back({.tile = tile,
                                  .way = {},
                                  .room = room.index,
                                  .doorway = event,
                                  .beyond = {},
                                  .toward = beyond,
                                  .onward = onward});
            Path way = map.findPath(tile, there);
            if (way.empty()) continue;
            way.erase(way.begin());
            stands.push_back({.tile = tile,
                              .way = std::move(way),
                              .room = room.index,
                              .doorway = event,
                              .beyond = beyond,
                              .toward = {},
                              .onward = onward});
        }
    }
    return stands;
}

/// The points by which the view shows a place: any tile of a doorway, the middle of anything else.
std::vector<MapPoint> pointsOf(const Map& map, const MapEventData& place) {
    if (place.tag != "plug") return {map.tileToMap(place.x + place.w / 2, place.y + place.h / 2)};
    std::vector<MapPoint> points;
    for (int x = place.x; x < place.x + place.w; ++x) {
        for (int y = place.y; y < place.y + place.h; ++y) points.push_back(map.tileToMap(x, y));
    }
    return points;
}

/// On its way through a room, from the middle along each lane to a doorway and on into the room beyond, the party
/// finds what the room holds and what the room beyond holds, their ways out and the doorways ahead, in the view clear
/// of the HUD where the view with the party in its middle shows them so: no lean of the camera puts one under a panel
/// where it leaves more of them under a panel or out of the view than that view. Pushing a place out of the view hides
/// it, and is no way to keep it clear: one that the view leaves under a panel at every lean stays there, and the party
/// walks on to it. The doorways that the party has turned its back on may pass under a panel too. The camera follows
/// the party as it does on the way, leaning as the game leans it.
class RunWayJourneyLanes : public RunWayJourney, public testing::WithParamInterface<ViewSize> {
protected:
    /// The panel that the place lies under, if the view shows it only there; not what lies at the very edge of the
    /// view, which is coming into it or leaving it.
    std::optional<engine::Rect> panelOver(const Map& map, const MapEventData& place) const {
        std::vector<engine::Vec2> inView;
        for (const MapPoint point : pointsOf(map, place)) {
            const engine::Vec2 at = map.mapToScreen(point);
            if (isInView(at)) inView.push_back(at);
        }
        if (std::ranges::any_of(inView, [&](engine::Vec2 at) { return isClear(at, panels); })) return std::nullopt;
        const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
            return std::ranges::any_of(inView, [&](engine::Vec2 at) { return isUnder(at, panel); });
        });
        if (under == panels.end()) return std::nullopt;
        return *under;
    }

    /// Where a place drawn at those points on the screen stands: clear of the panels, under one, or out of the view.
    enum class Sight { Clear, Under, Out };
    Sight sightOf(const std::vector<engine::Vec2>& points) const {
        bool isSeen = false;
        for (const engine::Vec2 point : points) {
            if (!isInView(point)) continue;
            if (isClear(point, panels)) return Sight::Clear;
            isSeen = true;
        }
        return isSeen ? Sight::Under : Sight::Out;
    }

    /// The places looked for from the stand that the lean leaves under a panel, where the view with the party in its
    /// middle showed them clear and the lean hides more of those places than that view does; each named once.
    std::vector<std::string> coveredByTheLean(Map& map, const RoomPlan& rooms, const MapFile& floor,
                                              const std::vector<MapFraming::Place>& places, const Stand& stand,
                                              const std::string& floorName, std::set<std::string>& named) const {
        const MapPoint party = map.tileToMap(stand.tile);
        map.setFrameShift({});
        map.scrollTo(party.x, party.y);
        // Where the places looked for stand in the view with the party in its middle, or as near to it as the map's
        // edges let the view go.
        std::vector<std::vector<engine::Vec2>> inTheMiddle(floor.eventData.size());
        for (std::size_t index = 0; index < floor.eventData.size(); ++index) {
            for (const MapPoint point : pointsOf(map, floor.eventData[index]))
                inTheMiddle[index].push_back(map.mapToScreen(point));
        }
        map.setFrameShift(MapFraming::shiftToShowClearOf(
            panels, map, party, MapFraming::lookingOut(map, rooms, *stand.tile, stand.way, places), std::nullopt,
            MapFraming::Choice::NoneUnder));
        const MapPoint aim = map.framed(party);
        map.scrollTo(aim.x, aim.y);
        // How many of the places looked for that the view with the party in its middle shows lie under a panel or out
        // of the view there, and with the lean.
        long hiddenInTheMiddle = 0;
        long hiddenByTheLean = 0;
        std::vector<std::size_t> covered;
        for (std::size_t index = 0; index < floor.eventData.size(); ++index) {
            const MapEventData& event = floor.eventData[index];
            const std::optional<int> in = rooms.roomAt(event.x, event.y);
            if (!isPlace(event) || !in || !stand.looksFor(rooms, event)) continue;
            const Sight middle = sightOf(inTheMiddle[index]);
            if (middle == Sight::Out) continue;
            std::vector<engine::Vec2> points;
            for (const MapPoint point : pointsOf(map, event)) points.push_back(map.mapToScreen(point));
            const Sight leaned = sightOf(points);
            hiddenInTheMiddle += middle != Sight::Clear ? 1 : 0;
            hiddenByTheLean += leaned != Sight::Clear ? 1 : 0;
            if (middle == Sight::Clear && leaned == Sight::Under) covered.push_back(index);
        }
        std::vector<std::string> hidden;
        if (hiddenByTheLean <= hiddenInTheMiddle) return hidden;
        for (const std::size_t index : covered) {
            const MapEventData& event = floor.eventData[index];
            if (!named.insert(fmt::format("{}: {} at {},{}", floorName, event.tag, event.x, event.y)).second) continue;
            const std::optional<engine::Rect> under = panelOver(map, event);
            hidden.push_back(fmt::format("room {}: {} at {},{} {}, the party at {},{}", *rooms.roomAt(event.x, event.y),
                                         event.tag, event.x, event.y,
                                         under ? fmt::format("under the panel at {:.0f},{:.0f} {:.0f}x{:.0f}", under->x,
                                                             under->y, under->width, under->height)
                                               : std::string("pushed out of the view"),
                                         stand.tile->x, stand.tile->y));
        }
        return hidden;
    }

    void expectNothingUnderTheHud(const std::function<void()>& enterRun, const std::set<std::string>& maps) {
        int stands = 0;
        std::set<std::string> hiddenThings;
        forEachFloorUnder(
            enterRun, maps,
            [&](const std::string& name, int seed, const MapFile& floor, Map& map) {
                if (!map.top || !map.top->rooms) return;
                const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
                const RoomPlan& rooms = *map.top->rooms;
                std::vector<MapFraming::Place> places;
                for (const MapEventData& event : floor.eventData) {
                    if (isPlace(event)) places.push_back({static_cast<const TileRect&>(event), event.tag == "plug"});
                }
                const std::string floorName = fmt::format("{} {}", name, seed);
                std::vector<std::string> hidden;
                for (const RoomCell& room : rooms.map) {
                    for (const Stand& stand : standsOf(map, rooms, floor, room)) {
                        ++stands;
                        std::ranges::move(coveredByTheLean(map, rooms, floor, places, stand, floorName, hiddenThings),
                                          std::back_inserter(hidden));
                    }
                }
                EXPECT_THAT(hidden, testing::IsEmpty()) << name << ", floor of seed " << seed << ": under the HUD";
            },
            GetParam());
        EXPECT_GT(stands, 1000);
    }
};

TEST_P(RunWayJourneyLanes, OnTheWayThroughEveryRoomOfTheAbyssWhatTheRoomsHoldIsNeverUnderTheHud) {
    expectNothingUnderTheHud([this] { standInAbyss(1); }, mapsOfTheLayers());
}

/// The Boar Wood, as a new player meets it in the tutorial's lesson of the wild map, with its goal under the heads.
TEST_P(RunWayJourneyLanes, OnTheWayThroughEveryRoomOfBoarWoodWhatTheRoomsHoldIsNeverUnderTheHud) {
    const std::set<std::string> maps = mapsOfBoarWood();
    ASSERT_THAT(maps, testing::Contains("#grove"));
    expectNothingUnderTheHud(
        [this] {
            enterBoarWood();
            ASSERT_EQ(InfoDungeon::getType(), InfoDungeon::TYPE::STAGE);
            shot(fmt::format("boar_wood_lanes_{}", GetParam().width));
        },
        maps);
}

INSTANTIATE_TEST_SUITE_P(, RunWayJourneyLanes, testing::ValuesIn(kViews), nameOfView);

/// Whether the event is one that a layer or a stage fills with a pack.
bool isPackSpot(const MapEventData& event) {
    return event.tag == "anchor" && event.info.find("group=battle") != std::string::npos;
}

/// How far the tile lies from the nearest tile of the place, in steps.
int stepsFrom(const Tile& tile, const TileRect& place) {
    const int across = std::max({place.x - tile.x, 0, tile.x - (place.x + place.w - 1)});
    const int down = std::max({place.y - tile.y, 0, tile.y - (place.y + place.h - 1)});
    return std::max(across, down);
}

/// A stage is handed in once all its packs have fallen, so each must stand where the party meets it. On its way
/// through each room of the Boar Wood, from the doorway that it comes in by to each doorway that leads on, or to the
/// room's middle where none does, the party passes within a battle's reach of every pack that the room holds, and the
/// pack stands on open ground. The packs of the glade, the pond and the ruin stood at their rooms' far left: on a floor
/// that enters the ruin from the top and leaves it to the right, the way never came near its pack, and new players
/// left the stage one pack short.
TEST_F(RunWayJourney, EveryPackOfBoarWoodStandsOnTheWayThroughItsRoom) {
    int packs = 0;
    forEachFloorUnder(
        [this] { standInAbyss(1); }, mapsOfBoarWood(),
        [&](const std::string& name, int seed, const MapFile& floor, Map& map) {
            if (!map.top || !map.top->rooms) return;
            const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
            const RoomPlan& rooms = *map.top->rooms;
            const int reach = static_cast<int>(map.config.scale.range);
            std::vector<std::string> offTheWay;
            for (const RoomCell& room : rooms.map) {
                Ref<Tile> in;
                if (room.entrance) {
                    in = map.getTile(room.entrance->x + room.xOffset, room.entrance->y + room.yOffset);
                } else {
                    const auto enter = std::ranges::find(floor.eventData, "enter", &MapEventData::tag);
                    ASSERT_NE(enter, floor.eventData.end()) << name;
                    in = map.getTile(enter->x, enter->y);
                }
                ASSERT_TRUE(in) << name << ": room " << room.index;
                std::vector<Ref<Tile>> onward;
                std::vector<int> onwardRooms;
                for (const MapEventData& event : floor.eventData) {
                    if (event.tag != "plug" || rooms.roomAt(event.x, event.y) != room.index) continue;
                    const std::optional<int> beyond = roomBeyond(rooms, room.index, event);
                    if (beyond && std::ranges::find(room.children, *beyond) != room.children.end()) {
                        onward.push_back(map.getTile(event.x, event.y));
                        onwardRooms.push_back(*beyond);
                    }
                }
                if (onward.empty()) onward.push_back(standAtTheMiddle(map, rooms, room));
                for (const MapEventData& pack : floor.eventData) {
                    if (!isPackSpot(pack) || rooms.roomAt(pack.x, pack.y) != room.index) continue;
                    ++packs;
                    // A way that turns crosses the room corner to corner, and a pack at one side of
                    // it is out of the way of the other: rooms with a pack are crossed straight.
                    for (const int next : room.parent ? onwardRooms : std::vector<int>{}) {
                        const RoomCell& from = rooms.room(*room.parent);
                        const RoomCell& to = rooms.room(next);
                        if ((from.x - room.x) + (to.x - room.x) != 0 || (from.y - room.y) + (to.y - room.y) != 0) {
                            offTheWay.push_back(fmt::format("room {}: the way from room {} to room {} "
                                                            "turns in it",
                                                            room.index, from.index, to.index));
                        }
                    }
                    for (int x = pack.x; x < pack.x + pack.w; ++x) {
                        for (int y = pack.y; y < pack.y + pack.h; ++y) {
                            const Tile* ground = map.tileAt(x, y);
                            if (!ground || ground->getWalk() != 0)
                                offTheWay.push_back(fmt::format("room {}: the pack's tile {},{} is not "
                                                                "ground that it stands on",
                                                                room.index, x - room.xOffset, y - room.yOffset));
                        }
                    }
                    for (const Ref<Tile>& out : onward) {
                        const Path way = map.findPath(in, out);
                        ASSERT_FALSE(way.empty()) << name << " " << seed << ": room " << room.index;
                        const auto nearest = std::ranges::min(
                            way | std::views::transform([&](const Ref<Tile>& tile) { return stepsFrom(*tile, pack); }));
                        if (nearest > reach) {
                            offTheWay.push_back(fmt::format(
                                "room {}: the pack at {},{} lies {} steps off the way from {},{} to "
                                "{},{}",
                                room.index, pack.x - room.xOffset, pack.y - room.yOffset, nearest, in->x - room.xOffset,
                                in->y - room.yOffset, out->x - room.xOffset, out->y - room.yOffset));
                        }
                    }
                }
            }
            EXPECT_THAT(offTheWay, testing::IsEmpty()) << name << ", floor of seed " << seed;
        });
    EXPECT_GT(packs, 6);
}

/// A run walked on foot, as the game frames it, at each shape of view.
class RunWayJourneyWalk : public RunFixture, public testing::WithParamInterface<ViewSize> {
protected:
    /// The view of the case's shape; a shape squarer than the design's is a window, which keeps the design's shape
    /// inside it, as the game's window does.
    void shapeTheView() {
        const auto [width, height] = GetParam();
        const bool isWindow =
            width * engine::Director::kDesignSize.height < height * engine::Director::kDesignSize.width;
        if (isWindow) return setWindowSize(static_cast<int>(width), static_cast<int>(height));
        setViewSize(static_cast<int>(width), static_cast<int>(height));
    }

    /// The first layer of the abyss in the case's shape of view, its fights won and what they left taken, which is
    /// framed in its own right.
    Ref<Map> standOnAClearedFloor() {
        shapeTheView();
        hireVeterans(30);
        standInAbyss(1);
        clearLayerAndTakeItsLoot();
        return Map::current.lock();
    }

    /// The forge's layer, where the first area's boss waits, in the case's shape of view, with veterans of the level.
    void standOnTheForge(int level) {
        shapeTheView();
        standVeteransInAbyss(kForgeLayer, level);
        settle();
    }

    /// The Boar Wood in the case's shape of view, as `standOnAClearedFloor` stands the abyss.
    void standInAClearedBoarWood() {
        shapeTheView();
        hireVeterans(30);
        enterBoarWood();
        settle();
        clearLayerAndTakeItsLoot();
    }

    /// What a player comes to a floor to tap: its mines, shrines, chests, characters, stones of return and way down.
    static std::vector<MapEventRef> placesToTap() {
        std::vector<MapEventRef> places;
        for (const char* kind : {"gather", "shrine", "chance", "npc", "teleport", "go_next"}) {
            for (const MapEventRef& event : MapEventManager::getEventByTagArray(kind)) {
                if (event->actived) places.push_back(event);
            }
        }
        return places;
    }

    /// Walks from the middle of each room that the party can reach along each lane to a doorway that leads into
    /// another room, stopping on every tile of it, and looks from each stop; it comes back to the middle before each.
    void stopOnEveryLane(const std::function<void(const RoomCell& room, int beyond, const Ref<Tile>& stop)>& look) {
        const Ref<Map> map = Map::current.lock();
        ASSERT_TRUE(map->top && map->top->rooms);
        const RoomPlan& rooms = *map->top->rooms;
        const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
        const auto standAt = [&](const Ref<Tile>& tile) {
            walkTo(map->tileToMap(tile), [&] { return Player::current->tile == tile && !Player::current->moving; });
            frames(60);
        };
        int stops = 0;
        for (const RoomCell& room : rooms.map) {
            const Ref<Tile> middle = middleOf(*map, room);
            if (!middle || map->findPath(Player::current->tile, middle).empty()) continue;
            for (const MapEventRef& doorway : MapEventManager::getEventByTagArray("plug")) {
                if (rooms.roomAt(doorway->x, doorway->y) != room.index) continue;
                const std::optional<int> beyond = roomBeyond(rooms, room.index, *doorway);
                if (!beyond) continue;
                for (const Ref<Tile>& tile : map->findPath(middle, map->getTile(doorway->x, doorway->y))) {
                    if (tile == middle || doorway->contains(tile->x, tile->y)) continue;
                    standAt(middle);
                    standAt(tile);
                    ASSERT_EQ(Player::current->tile, tile);
                    ++stops;
                    look(room, *beyond, tile);
                }
            }
        }
        EXPECT_GT(stops, 10);
    }

    /// What a player walks up to on a floor and taps: the monsters of its packs, or the map objects that its places
    /// stand there (a shrine, a mine, a chest, a character).
    enum class Figures { Packs, Objects };

    /// Each figure of that sort that stands on the map, with the event that put it there.
    static std::vector<std::pair<const MapEvent*, Ref<Unit>>> figuresOf(Figures figures) {
        std::vector<std::pair<const MapEvent*, Ref<Unit>>> found;
        if (figures == Figures::Packs) {
            for (const Ref<Monster>& monster : Monster::getAllMonster()) {
                if (monster->eventPack && !monster->isDead())
                    found.emplace_back(monster->eventPack->eventData.get(), monster);
            }
            return found;
        }
        constexpr std::array<std::string_view, 6> kObjects = {"gather", "shrine",         "chance",
                                                              "npc",    "mooncard_chest", "eventset"};
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->eventData && std::ranges::find(kObjects, npc->eventData->tag) != kObjects.end())
                found.emplace_back(npc->eventData.get(), npc);
        }
        return found;
    }

    /// From every stop on a lane, the figures of the room and of the room that the lane leads into that stand near
    /// enough for the party to walk up to them and that the view shows at least half of are drawn whole, inside the
    /// view and clear of the HUD: a monster near at every such stop, as the camera weighs it with the party. A map
    /// object is judged where the party walks up to it: at the stop of a lane nearest to it, or, where it is not whole
    /// there, once the party stops beside it. From further off, one that no lean shows whole beside the leader's room
    /// may lie under a panel or past the view's edge, as the camera looks again as the party stops by it. The monsters
    /// keep still.
    void expectNearDrawnWhole(Figures figures, int least) {
        const MapSwitch still(global.ignore, true);
        const Ref<Map> map = Map::current.lock();
        const RoomPlan& rooms = *map->top->rooms;
        const std::string_view sort = figures == Figures::Packs ? "a monster of the pack" : "the map object";
        int seen = 0;
        std::set<std::string> cut;
        const auto faultOf = [&](const MapEvent& event, const Unit& figure) { return cutOf(sort, event, figure); };
        std::map<const Unit*, Nearest> objects;
        stopOnEveryLane([&](const RoomCell& room, int beyond, const Ref<Tile>&) {
            for (const auto& [event, figure] : figuresOf(figures)) {
                if (!figure->bmp || !figure->isShown() || figure->map.lock() != map) continue;
                const std::optional<int> in = rooms.roomAt(event->x, event->y);
                if (in != room.index && in != beyond) continue;
                const double range = Player::current->getRange(figure->position());
                if (range >= kNearTiles * map->ptPerTile || !isInView(figure->bmp->getScreenBox().center())) continue;
                ++seen;
                const std::optional<std::string> fault = faultOf(*event, *figure);
                if (figures == Figures::Packs) {
                    if (!fault) continue;
                    if (cut.empty()) shot(fmt::format("run_way_pack_cut_{}", GetParam().width));
                    cut.insert(*fault);
                    continue;
                }
                const auto [nearest, isNew] = objects.try_emplace(figure.get(), Nearest{range, !fault, event, figure});
                if (!isNew && range < nearest->second.range) nearest->second = {range, !fault, event, figure};
            }
        });
        walkUpToThoseCut(objects, sort, cut);
        EXPECT_GE(seen, least);
        EXPECT_THAT(cut, testing::IsEmpty());
    }

    /// Of a map object, how near to it the party has stopped, and whether it was whole there.
    struct Nearest {
        double range;
        bool isWhole;
        const MapEvent* event;
        Ref<Unit> figure;
    };

    /// What keeps the figure of `sort` (of `event`) from being drawn whole clear of the HUD, if anything.
    static std::optional<std::string> cutOf(std::string_view sort, const MapEvent& event, const Unit& figure) {
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const engine::Size view = engine::Director::viewSize();
        const engine::Rect box = figure.bmp->getScreenBox();
        const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
        const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
            const engine::Rect both = panel.intersection(box);
            return both.width > 0 && both.height > 0;
        });
        if (isWhole && under == panels.end()) return std::nullopt;
        return fmt::format("{} at {},{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}, the party at {},{}", sort, event.x,
                           event.y, box.x, box.y, box.width, box.height,
                           isWhole ? fmt::format("under the panel at {:.0f},{:.0f}", under->x, under->y)
                                   : std::string("past the view's edge"),
                           Player::current->tile->x, Player::current->tile->y);
    }

    /// The party walks up to each object not whole from the stop nearest to it, and stops beside it, on the nearest of
    /// the open tiles around it: what keeps it from being drawn whole there goes into `cut`.
    /// The pack of a monster that stands near enough to the party to be one that it walks up to; none where none does.
    static MapEventRef packNearTheParty() {
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (monster->eventPack && monster->eventPack->eventData && !monster->isDead() && isNearTheParty(*monster))
                return monster->eventPack->eventData;
        }
        return nullptr;
    }

    void walkUpToThoseCut(const std::map<const Unit*, Nearest>& objects, std::string_view sort,
                          std::set<std::string>& cut) {
        const Ref<Map> map = Map::current.lock();
        const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
        for (const auto& [object, nearest] : objects) {
            if (nearest.isWhole) continue;
            Path up;
            const Tile& at = *nearest.figure->tile;
            for (int x = at.x - 1; x <= at.x + 1; ++x) {
                for (int y = at.y - 1; y <= at.y + 1; ++y) {
                    const Ref<Tile> around = map->getTile(x, y);
                    if (!around || around->getWalk() != 0 || around == nearest.figure->tile) continue;
                    Path way = map->findPath(Player::current->tile, around);
                    if (!way.empty() && (up.empty() || way.size() < up.size())) up = std::move(way);
                }
            }
            ASSERT_FALSE(up.empty()) << "no way up to the map object at " << nearest.event->x << ","
                                     << nearest.event->y;
            const Ref<Tile> beside = up.back();
            walkTo(map->tileToMap(beside), [&] { return Player::current->tile == beside && !Player::current->moving; });
            // A pack that stands near the object sees the party that walks up to it, and is fought first.
            if (const MapEventRef pack = packNearTheParty()) {
                const MapSwitch seen(global.ignore, false);
                engage(pack);
                winBattle();
                settle();
                walkTo(map->tileToMap(beside),
                       [&] { return Player::current->tile == beside && !Player::current->moving; });
            }
            frames(60);
            if (const auto fault = cutOf(sort, *nearest.event, *nearest.figure)) {
                if (cut.empty()) shot(fmt::format("run_way_object_cut_{}", GetParam().width));
                cut.insert(*fault);
            }
        }
    }

    /// Walks by taps, as a player does, to the way down of a floor whose packs have fallen, or to another way's pad:
    /// each tap on the farthest tile of the way that the view shows clear of the HUD, short of the circle itself, until
    /// the party stands beside it. Where the party stops nearest to it, the circle is drawn whole there, clear of the
    /// HUD, and it comes into the view before that; from further off, one that no lean shows whole beside the leader's
    /// room may reach past the view's edge or under a panel, as the camera looks again as the party stops by it.
    void expectTheWayDownDrawnWholeOnTheWay(MapEventRef down = MapEventManager::getEventByTagOne("go_next")) {
        const Ref<Map> map = Map::current.lock();
        ASSERT_TRUE(down) << "no way down";
        const Ref<Tile> circle = map->getTile(down->x, down->y);
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const engine::Size view = engine::Director::viewSize();
        // The party knows the way, as one who has seen the floor's corner map.
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        int seen = 0;
        std::vector<std::string> cut;
        // Where the party stood nearest to the circle with the circle in the view, and the fault seen there, if any.
        std::optional<std::pair<double, std::optional<std::string>>> nearest;
        // A ring of buttons that opens beside the party slides the map as its own rule asks: the camera is judged
        // where none is open.
        const auto isARingOpen = [] {
            const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
            return ring && ring->isShown();
        };
        for (int taps = 0; taps < 40; ++taps) {
            const Ref<Tile> stop = Player::current->tile;
            const auto drawn = MapEventManager::tileAssetBox(*circle);
            if (drawn && isInView(drawn->center()) && !isARingOpen()) {
                ++seen;
                const bool isWhole =
                    drawn->x >= 0 && drawn->y >= 0 && drawn->right() <= view.width && drawn->top() <= view.height;
                const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
                    const engine::Rect both = panel.intersection(*drawn);
                    return both.width > 0 && both.height > 0;
                });
                std::optional<std::string> fault;
                if (!isWhole || under != panels.end()) {
                    shot(fmt::format("run_way_{}_cut_{}", down->tag, GetParam().width));
                    fault = fmt::format("the circle drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}, the party at {},{}",
                                        drawn->x, drawn->y, drawn->width, drawn->height,
                                        isWhole ? fmt::format("under the panel at {:.0f},{:.0f} {:.0f}x{:.0f}",
                                                              under->x, under->y, under->width, under->height)
                                                : std::string("past the view's edge"),
                                        stop->x, stop->y);
                }
                const double range = Player::current->getRange(map->tileToMap(circle));
                if (!nearest || range < nearest->first) nearest.emplace(range, fault);
            }
            Path way = map->findPath(stop, circle);
            ASSERT_FALSE(way.empty()) << "no way from " << stop->x << "," << stop->y;
            // A step onto the circle takes the party down.
            if (way.size() <= 2) break;
            way.resize(way.size() - 2);
            const auto farthest = std::find_if(way.rbegin(), way.rend(), [&](const Ref<Tile>& tile) {
                const engine::Vec2 at = map->mapToScreen(map->tileToMap(tile));
                return isClear(at, panels) && !isCoveredOverTheMap(at);
            });
            ASSERT_NE(farthest, way.rend()) << "no tile of the way in sight from " << stop->x << "," << stop->y;
            tap(map->mapToScreen(map->tileToMap(*farthest)));
            ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
            settle();
        }
        shot(fmt::format("run_way_beside_the_{}_{}", down->tag, GetParam().width));
        EXPECT_GE(seen, 2) << "the circle was in sight at " << seen << " stops";
        if (nearest && nearest->second) cut.push_back(*nearest->second);
        EXPECT_THAT(cut, testing::IsEmpty());
    }

    /// On a floor whose packs have fallen, wherever in a pack's ground a fight has ended, the view that frames what the
    /// fight left shows each shrine, mine, herb or chest of the room beside the fight's ground (as far as its loot is
    /// thrown) whose middle a view with the party in its middle shows drawn whole, clear of the HUD. One on the room's
    /// far side is looked at as the party walks up to it.
    void expectTheRoomsObjectsWholeAfterEachFight() {
        const Ref<Map> map = Map::current.lock();
        const Ref<Player> party = Player::current.lock();
        ASSERT_TRUE(map->top && map->top->rooms);
        const RoomPlan& rooms = *map->top->rooms;
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const engine::Size view = engine::Director::viewSize();
        std::set<std::string> cut;
        int inSight = 0;
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            for (int x = pack->x - 1; x <= pack->x + pack->w; ++x) {
                for (int y = pack->y - 1; y <= pack->y + pack->h; ++y) {
                    const Tile* ground = map->tileAt(x, y);
                    if (!ground || ground->getWalk() != 0) continue;
                    const MapPoint at = map->tileToMap(x, y);
                    // The party stands where the fight ended, its followers called back behind the leader.
                    party->draw(at.x, at.y, true);
                    party->fillTrain();
                    party->resetTrain();
                    MapFraming::frameAfterFight(*map, at);
                    map->tweenToUnit(party, 1);
                    settle();
                    for (const auto& [event, figure] : figuresOf(Figures::Objects)) {
                        if (rooms.roomAt(event->x, event->y) != rooms.roomAt(x, y) || !figure->bmp ||
                            !figure->isShown() || !figure->tile ||
                            std::max(std::abs(figure->tile->x - x), std::abs(figure->tile->y - y)) > kBesideTheFight)
                            continue;
                        const engine::Rect box = figure->bmp->getScreenBox();
                        const engine::Vec2 centred =
                            view.center() + map->mapToScreen(figure->position()) - map->mapToScreen(at);
                        const engine::Rect there(box.origin() - map->mapToScreen(figure->position()) + centred,
                                                 box.size());
                        if (!isInView(there.center())) continue;
                        ++inSight;
                        const bool isWhole =
                            box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
                        const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
                            const engine::Rect both = panel.intersection(box);
                            return both.width > 0 && both.height > 0;
                        });
                        if (isWhole && under == panels.end()) continue;
                        if (cut.empty()) shot(fmt::format("run_way_object_after_a_fight_{}", GetParam().width));
                        cut.insert(
                            fmt::format("{} at {},{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}, the fight ended at {},{}",
                                        event->tag, event->x, event->y, box.x, box.y, box.width, box.height,
                                        isWhole ? fmt::format("under the panel at {:.0f},{:.0f}", under->x, under->y)
                                                : std::string("past the view's edge"),
                                        x, y));
                    }
                }
            }
        }
        EXPECT_GT(inSight, 0);
        EXPECT_THAT(cut, testing::IsEmpty());
    }

    /// Walks into the pack nearest to the party and, once the view has moved in and the fight begun, finds each who
    /// fights drawn whole in the view, clear of the fight's HUD, and the bars over its head too. The notices of
    /// monsters met for the first time are placed afresh around the fighters: they leave the bars and the figure from
    /// its feet to its head, not the whole picture box of a mage's staff.
    void expectTheNearestFightWhole(const std::string& where) {
        MapEventList packs = MapEventManager::getEventByTagArray("monster");
        const auto nearest = std::ranges::min_element(packs, {}, [](const MapEventRef& pack) {
            return Player::current->getRange(MapEventManager::getEventCenter(pack));
        });
        ASSERT_NE(nearest, packs.end()) << "no pack on " << where;
        engage(*nearest);
        const MapSwitch still(global.ignore, true);
        frames(2);
        expectTheFightWhole("first_fight_" + where);
    }

    /// Each who fights is drawn whole in the view, clear of the fight's HUD, and the bars over its head too.
    void expectTheFightWhole(const std::string& where) {
        shot(fmt::format("run_way_{}_{}", where, GetParam().width));
        std::vector<engine::Rect> notices;
        for (int index = 1; isShown(fmt::format("frame_dungeon_battle.cautionUI.notices[{}]", index)); ++index)
            notices.push_back(
                find(fmt::format("frame_dungeon_battle.cautionUI.notices[{}].bg", index))->getScreenBox());
        std::vector<engine::Rect> panels = ports::hudArea().parts;
        // A notice's portrait, which reaches past its foot, counts with it.
        const auto isOfANotice = [&](const engine::Rect& panel) {
            return std::ranges::any_of(notices, [&](const engine::Rect& notice) {
                const engine::Rect both = panel.intersection(notice);
                return both.width > 0 && both.height > 0;
            });
        };
        std::vector<engine::Rect> portraits;
        std::ranges::copy_if(panels, std::back_inserter(portraits), isOfANotice);
        std::erase_if(panels, isOfANotice);
        std::ranges::copy(portraits, std::back_inserter(notices));
        const engine::Size view = engine::Director::viewSize();
        std::vector<std::string> cut;
        const auto expectClear = [&](const CombatUnit& unit, std::string_view part, const engine::Rect& box,
                                     const std::vector<engine::Rect>& over) {
            const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
            const auto under = std::ranges::find_if(over, [&](const engine::Rect& panel) {
                const engine::Rect both = panel.intersection(box);
                return both.width > 0 && both.height > 0;
            });
            if (isWhole && under == over.end()) return;
            cut.push_back(fmt::format("{} {} {} at {:.0f},{:.0f} {:.0f}x{:.0f} {}", unit.type, unit.id, part, box.x,
                                      box.y, box.width, box.height,
                                      isWhole ? fmt::format("under the panel at {:.0f},{:.0f} {:.0f}x{:.0f}", under->x,
                                                            under->y, under->width, under->height)
                                              : std::string("past the view's edge")));
        };
        int fighters = 0;
        for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
            if (!unit->bmp || !unit->isShown() || unit->isDead()) continue;
            ++fighters;
            expectClear(*unit, "drawn", unit->bmp->getScreenBox(), panels);
            if (const auto body = unit->figureOnScreen(0)) expectClear(*unit, "its body", *body, notices);
            if (const auto bars = unit->hud() ? unit->hud()->screenBox() : std::nullopt) {
                std::vector<engine::Rect> all = panels;
                std::ranges::copy(notices, std::back_inserter(all));
                expectClear(*unit, "its bars", *bars, all);
            }
        }
        EXPECT_GE(fighters, 4) << where;
        EXPECT_THAT(cut, testing::IsEmpty()) << where;
    }

    /// The middle tile of the room, where its lanes start, when the party can stand there.
    static Ref<Tile> middleOf(Map& map, const RoomCell& room) {
        Ref<Tile> middle;
        map.forEachTile([&](Tile& tile) {
            if (tile.x - room.xOffset == 7 && tile.y - room.yOffset == 7 && tile.getWalk() == 0)
                middle = map.getTile(tile.x, tile.y);
        });
        return middle;
    }
};

/// A player who stops on a lane looks around the room: where the view centred on the party would leave a chest, a
/// shrine or the way down under the HUD, the view leans once the party has stopped, until it shows clear, or, where no
/// lean shows it clear and leaves the leader its room from the panels, keeps it in the view, and shows it clear as the
/// party walks up to it and stops beside it: the camera looks again as the party stops by it.
TEST_P(RunWayJourneyWalk, WhatTheRoomHoldsShowsClearOfTheHudWhereThePartyStopsOnALane) {
    const Ref<Map> map = standOnAClearedFloor();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const engine::Size view = engine::Director::viewSize();
    const std::vector<MapEventRef> places = placesToTap();
    // A tile of a lane, and a place of its room that the view centred there shows under a panel.
    Ref<Tile> stop;
    MapEventRef hidden;
    const Ref<Tile> start = Player::current->tile;
    // The floor as it lies, with the rooms that the view has yet to show: the party walks there as one who knows the
    // way.
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    for (const RoomCell& room : rooms.map) {
        const Ref<Tile> middle = middleOf(*map, room);
        if (!middle || map->findPath(start, middle).empty()) continue;
        for (const MapEventRef& doorway : MapEventManager::getEventByTagArray("plug")) {
            if (rooms.roomAt(doorway->x, doorway->y) != room.index) continue;
            for (const Ref<Tile>& tile : map->findPath(middle, map->getTile(doorway->x, doorway->y))) {
                for (const MapEventRef& place : places) {
                    if (rooms.roomAt(place->x, place->y) != room.index || stop) continue;
                    const engine::Vec2 at = view.center() + map->mapToScreen(MapEventManager::getEventCenter(place)) -
                                            map->mapToScreen(map->tileToMap(tile));
                    if (!isInView(at) || isClear(at, panels)) continue;
                    stop = tile;
                    hidden = place;
                }
            }
        }
    }
    ASSERT_TRUE(stop) << "no place of the floor lies under the HUD with the view centred on a lane";
    walkTo(map->tileToMap(stop), [&] { return Player::current->tile == stop && !Player::current->moving; });
    ASSERT_EQ(Player::current->tile, stop);
    frames(60);
    shot(fmt::format("run_way_stopped_on_a_lane_{}", GetParam().width));
    // Where the place stands on the screen, and where the party stands, for a failure's message.
    const auto placeAt = [&] { return map->mapToScreen(MapEventManager::getEventCenter(hidden)); };
    const auto where = [&] {
        const engine::Vec2 at = placeAt();
        return fmt::format("{} at {},{} lies at {:.0f},{:.0f}, the party at {},{}", hidden->tag, hidden->x, hidden->y,
                           at.x, at.y, Player::current->tile->x, Player::current->tile->y);
    };
    EXPECT_TRUE(isInView(placeAt())) << where() << ": out of the view";
    if (isClear(placeAt(), panels)) return;
    const Path up = map->findPath(stop, map->getTile(hidden->x, hidden->y));
    ASSERT_GT(up.size(), 2U) << "no way up to " << where();
    const Ref<Tile>& beside = up[up.size() - 2];
    walkTo(map->tileToMap(beside), [&] { return Player::current->tile == beside && !Player::current->moving; });
    frames(60);
    shot(fmt::format("run_way_stopped_beside_a_place_{}", GetParam().width));
    EXPECT_TRUE(isClear(placeAt(), panels)) << where() << ": under the HUD beside it";
}

/// A player who walks from the middle of a room along a lane and stops on any of its tiles finds what the room holds
/// and what the room that the lane leads into holds clear of the HUD wherever the view shows them, as the camera's look
/// at a party stopped on a lane leaves them. The camera once kept the look that it had taken while the party still
/// walked, up to a step before it stopped, and so framed a stopped party only by chance.
TEST_P(RunWayJourneyWalk, WhereverThePartyStopsOnALaneTheRoomsAroundItShowClearOfTheHud) {
    const Ref<Map> map = standOnAClearedFloor();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const std::vector<MapEventRef> places = placesToTap();
    std::set<std::string> hidden;
    stopOnEveryLane([&](const RoomCell& room, int beyond, const Ref<Tile>& tile) {
        for (const MapEventRef& place : places) {
            const std::optional<int> in = rooms.roomAt(place->x, place->y);
            if (in != room.index && in != beyond) continue;
            const engine::Vec2 at = map->mapToScreen(MapEventManager::getEventCenter(place));
            if (isInView(at) && !isClear(at, panels))
                hidden.insert(fmt::format("{} at {},{} lies at {:.0f},{:.0f} under the HUD, the party at {},{}",
                                          place->tag, place->x, place->y, at.x, at.y, tile->x, tile->y));
        }
    });
    EXPECT_THAT(hidden, testing::IsEmpty());
}

/// A pack that the party walks up to is drawn whole in the view, clear of the HUD, where a tap reaches it. The camera
/// once judged a pack by the middle of its spot or a monster by its foot, and left boars and frogs drawn half past the
/// view's edge, or under the heroes' panel and the strips along the foot.
TEST_P(RunWayJourneyWalk, ThePacksThatThePartyWalksUpToInTheAbyssAreDrawnWholeClearOfTheHud) {
    shapeTheView();
    hireVeterans(30);
    standInAbyss(1);
    settle();
    expectNearDrawnWhole(Figures::Packs, 11);
}

/// A shrine, a mine or a chest that the party walks up to is drawn whole in the view, clear of the HUD, as a pack is:
/// the camera once judged it by the middle of its spot, and left a shrine under the quick bar's end.
TEST_P(RunWayJourneyWalk, TheMapObjectsThatThePartyWalksUpToInTheAbyssAreDrawnWholeClearOfTheHud) {
    shapeTheView();
    hireVeterans(30);
    standInAbyss(1);
    settle();
    expectNearDrawnWhole(Figures::Objects, 1);
}

/// The area's boss, a stone giant drawn far taller than a tile, waits in the forge's heart: the party that comes to the
/// room's doorway and steps in sees the giant whole, clear of the quick bar, the corner map and the strips along the
/// foot, wherever it stops near enough for the giant to be a monster near it. The camera once kept the pack of the
/// room behind in view before it, leaned a few pixels short of lifting it above the quick bar, and did not look again
/// as it paced its room while the party stood: it was drawn under the quick bar, under Setup and Map, or past the
/// view's foot. From the doorway, further off, no lean shows the giant whole and leaves the leader its room from the
/// top strip: it may stand past the view's foot there, as the party has not reached it yet.
TEST_P(RunWayJourneyWalk, TheBossAtWhoseDoorThePartyStopsIsDrawnWholeClearOfTheHud) {
    standOnTheForge(30);
    const MapSwitch still(global.ignore, true);
    const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const std::optional<MapEventRef> pack = packByTheWayDown(rooms);
    ASSERT_TRUE(pack) << "no pack waits in the room of the way down";
    // Its monsters stand once the party comes near.
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const engine::Size view = engine::Director::viewSize();
    std::set<std::string> cut;
    int stops = 0, near = 0;
    for (const MapEventRef& doorway : MapEventManager::getEventByTagArray("plug")) {
        if (rooms.roomAt(doorway->x, doorway->y) != rooms.roomAt((*pack)->x, (*pack)->y)) continue;
        const Ref<Tile> door = map->getTile(doorway->x, doorway->y);
        walkTo(map->tileToMap(door), [&] { return Player::current->tile == door && !Player::current->moving; });
        Path in = map->findPath(door, map->getTile((*pack)->x, (*pack)->y));
        in.insert(in.begin(), door);
        for (std::size_t step = 0; step < std::min<std::size_t>(in.size(), 4); ++step) {
            const Ref<Tile>& stop = in[step];
            walkTo(map->tileToMap(stop), [&] { return Player::current->tile == stop && !Player::current->moving; });
            frames(60);
            if (Player::current->tile != stop) continue;
            const Ref<Monster> boss = bossOf(*pack);
            ASSERT_TRUE(boss) << "the boss does not stand, the party at " << stop->x << "," << stop->y;
            if (stops++ == 0) shot(fmt::format("run_way_boss_at_its_door_{}", GetParam().width));
            if (Player::current->getRange(boss->position()) >= kNearTiles * map->ptPerTile) continue;
            ++near;
            const engine::Rect box = boss->bmp->getScreenBox();
            const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
            const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
                const engine::Rect both = panel.intersection(box);
                return both.width > 0 && both.height > 0;
            });
            if (isWhole && under == panels.end()) continue;
            if (cut.empty()) shot(fmt::format("run_way_boss_cut_{}", GetParam().width));
            cut.insert(fmt::format("the boss drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}, the party at {},{}", box.x, box.y,
                                   box.width, box.height,
                                   isWhole ? fmt::format("under the panel at {:.0f},{:.0f}", under->x, under->y)
                                           : std::string("past the view's edge"),
                                   stop->x, stop->y));
        }
    }
    EXPECT_GE(stops, 3);
    EXPECT_GE(near, 1);
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The forge's layer walked on foot at every shape of view, and in a square window.
class RunWayJourneyPacing : public RunWayJourneyWalk {
protected:
    /// What a glide of the view takes to come within a few pixels of where it goes.
    static constexpr int kGlideFrames = 40;

    /// The party stands on the forge, its packs still and its doors open, and walks to each doorway of the room of the
    /// way down, where the stone giant paces: `inTheRoom` walks it about from there.
    void
    fromEachDoorOfTheGiantsRoom(const std::function<void(const MapEventRef& pack, const Ref<Tile>& door)>& inTheRoom) {
        standOnTheForge(30);
        const MapSwitch still(global.ignore, true);
        const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
        const Ref<Map> map = Map::current.lock();
        ASSERT_TRUE(map->top && map->top->rooms);
        const RoomPlan& rooms = *map->top->rooms;
        const std::optional<MapEventRef> pack = packByTheWayDown(rooms);
        ASSERT_TRUE(pack) << "no pack waits in the room of the way down";
        for (const MapEventRef& doorway : MapEventManager::getEventByTagArray("plug")) {
            if (rooms.roomAt(doorway->x, doorway->y) != rooms.roomAt((*pack)->x, (*pack)->y)) continue;
            const Ref<Tile> door = map->getTile(doorway->x, doorway->y);
            walkTo(map->tileToMap(door), [&] { return Player::current->tile == door && !Player::current->moving; });
            inTheRoom(*pack, door);
            if (HasFatalFailure()) return;
        }
    }

    /// Whether the boss has been near the party and in the view for the time that the view takes to glide, counted in
    /// `inSightFor` frame by frame: from then on it is judged.
    static bool hasBeenInSight(const Monster& boss, int& inSightFor) {
        const Ref<Map> map = Map::current.lock();
        const bool isNear = Player::current->getRange(boss.position()) < kNearTiles * map->ptPerTile;
        inSightFor = isNear && boss.isShown() && isInView(boss.bmp->getScreenBox().center()) ? inSightFor + 1 : 0;
        return inSightFor >= kGlideFrames;
    }

    /// Where the boss is drawn, and what cuts it: past the view's edge or under a panel of the HUD; nothing where it is
    /// drawn whole clear of them, or where it is drawn in the view and no view that stands the party no further aside
    /// than the camera does shows it and the party's heroes whole: at 960 wide, where the corner map, Setup and Map
    /// narrow the view's right-hand side, none shows him from a few places of his ground. A camera that pushed him out
    /// of the view there hid him from this judge until he had been in sight again for a glide.
    static std::optional<std::string> cutOf(const Monster& boss) {
        const engine::Size view = engine::Director::viewSize();
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const engine::Rect box = boss.bmp->getScreenBox();
        const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
        const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
            const engine::Rect both = panel.intersection(box);
            return both.width > 0 && both.height > 0;
        });
        if (isWhole && under == panels.end()) return std::nullopt;
        const bool isInView = box.right() > 0 && box.top() > 0 && box.x < view.width && box.y < view.height;
        if (isInView && !moveShowingAllWhole(withTheParty(box))) return std::nullopt;
        return fmt::format("drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}", box.x, box.y, box.width, box.height,
                           isWhole ? fmt::format("under the panel at {:.0f},{:.0f} {:.0f}x{:.0f}", under->x, under->y,
                                                 under->width, under->height)
                                   : std::string("past the view's edge"));
    }

    static std::string partyNow() {
        return fmt::format("the party {} at {},{}", Player::current->moving ? "walking" : "standing",
                           Player::current->tile->x, Player::current->tile->y);
    }
};
INSTANTIATE_TEST_SUITE_P(, RunWayJourneyPacing,
                         testing::Values(ViewSize{960, 640}, kView, ViewSize{1280, 720}, ViewSize{1422, 640},
                                         ViewSize{720, 720}),
                         nameOfView);

/// The stone giant paces the forge's heart while a party walks to and fro inside it: once the giant has been near
/// and in the view for the time that the view takes to glide, it is drawn whole clear of the HUD at every frame, as
/// the party walks and as it stands. The camera once looked only every tenth frame of a walk, and at every quarter of a
/// tile that a monster paced while the party stood, and glided after what it aimed at by a tenth of the way a frame:
/// the giant walked under the corner map, the floor's name or the mana bar between two looks. And it weighed the giant
/// by the largest picture that it had been drawn in so far: at 960 wide, where the room under the corner map is
/// narrowest, a larger picture shown for the first time, or one turned the other way, reached under it.
TEST_P(RunWayJourneyPacing, ThePacingBossIsDrawnWholeClearOfTheHudAtEveryFrame) {
    std::set<std::string> cut;
    int judged = 0, inSightFor = 0;
    // How far the boss's feet ranged over the frames judged.
    std::optional<engine::Rect> paced;
    fromEachDoorOfTheGiantsRoom([&](const MapEventRef& pack, const Ref<Tile>& door) {
        const auto look = [&](const Ref<Tile>& goal) {
            const Ref<Monster> boss = bossOf(pack);
            if (!boss || !boss->isShown() || !hasBeenInSight(*boss, inSightFor)) return;
            ++judged;
            const engine::Rect at(boss->x, boss->y, 0, 0);
            paced = !paced ? at
                           : engine::Rect(std::min(paced->x, at.x), std::min(paced->y, at.y),
                                          std::max(paced->right(), at.x) - std::min(paced->x, at.x),
                                          std::max(paced->top(), at.y) - std::min(paced->y, at.y));
            const std::optional<std::string> where = cutOf(*boss);
            if (!where) return;
            if (cut.empty()) shot(fmt::format("run_way_pacing_boss_cut_{}", GetParam().width));
            cut.insert(fmt::format("the boss {}, {} for {},{}", *where, partyNow(), goal->x, goal->y));
        };
        const Ref<Map> map = Map::current.lock();
        Path in = map->findPath(door, map->getTile(pack->x, pack->y));
        // To and fro inside the room, and a while standing at each end.
        ASSERT_GT(in.size(), 5U);
        for (int leg = 0; leg < 3; ++leg) {
            for (const Ref<Tile>& goal : {in[4], in[1]}) {
                walkTo(map->tileToMap(goal), [&] {
                    look(goal);
                    return Player::current->tile == goal && !Player::current->moving;
                });
                for (int frame = 0; frame < 90; ++frame) {
                    frames(1);
                    look(goal);
                }
            }
        }
    });
    shot(fmt::format("run_way_pacing_boss_{}", GetParam().width));
    EXPECT_GT(judged, 300);
    ASSERT_TRUE(paced);
    EXPECT_GE(paced->width + paced->height, Map::current.lock()->ptPerTile) << "the boss hardly paced";
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The stone giant beaten with the leader fallen at the fight's very end, as a new party beats him: once the others
/// have gathered, the fallen hero and what the giant dropped lie whole in the view, clear of the HUD, and a tap on a
/// drop takes it. At 720 the regroup walked the living back into the room before his, the fallen hero lay against
/// Setup and the drops half outside the view behind the corner map, and a tap on them did nothing.
class RunWayJourneyAfterTheGiant : public RunWayJourneyPacing {
protected:
    void expectTheFallenAndTheDropsInSight(const std::string& language) {
        setLanguage(language);
        // A party of a new player's level, whose fight with him is a long one, and none of it falls before the end.
        standOnTheForge(7);
        for (const Ref<Hero>& hero : TeamManager::getUnits()) hero->setUndeadable(true);
        const Ref<Map> map = Map::current.lock();
        ASSERT_TRUE(map->top && map->top->rooms);
        const std::optional<MapEventRef> pack = packByTheWayDown(*map->top->rooms);
        ASSERT_TRUE(pack) << "no pack waits in the room of the way down";
        const auto isFightingHim = [&] {
            const Ref<Monster> boss = bossOf(*pack);
            return WarMachine::on() && boss && boss->battleData.camp != 0;
        };
        // What the packs on the way left is taken, so that what lies about afterwards is his.
        for (int fight = 0; !isFightingHim() && fight < 5; ++fight) {
            if (WarMachine::on()) {
                winBattle();
                Player::current->autopickDropItem();
                settle();
            }
            engage(*pack);
        }
        ASSERT_TRUE(isFightingHim()) << "the party never fought the giant";
        const Ref<Monster> boss = bossOf(*pack);
        // The leader falls as the giant does.
        ASSERT_TRUE(waitUntil([&] { return *boss->battleData.hp < boss->getHpMax() / 4; }, 60));
        const Ref<Hero> leader = Player::current.lock();
        leader->setUndeadable(false);
        fell(*leader);
        winBattle();
        settle();
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        frames(30);
        shot(fmt::format("run_way_after_the_giant_{}_{}", language, GetParam().width));
        std::vector<std::string> faults;
        const auto judge = [&](const ClipOnMap& thing, const std::string& what) {
            const engine::Rect box = thing.bmp->getScreenBox();
            if (!isClearOfTheHud(box))
                faults.push_back(fmt::format("{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}, under the HUD or cut by the "
                                             "view's edge",
                                             what, box.x, box.y, box.width, box.height));
        };
        int fallen = 0;
        for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
            const auto hero = clip.as<Hero>();
            if (!hero || hero->map.lock() != map || !hero->battleData.die || !hero->bmp) continue;
            ++fallen;
            judge(*hero, "the fallen hero");
        }
        EXPECT_EQ(fallen, 1);
        const auto drops = ClipOnMap::getUnitList({"dropItem"});
        ASSERT_FALSE(drops.empty()) << "the giant dropped nothing to take";
        for (const auto& drop : drops) judge(*drop, "a drop");
        const Ref<ClipOnMap>& first = drops.front();
        tap(first->bmp->getScreenBox().center());
        EXPECT_TRUE(waitUntil([&] { return first->isCleanedUp() || !first->isShown(); }, 10))
            << "a tap on a drop did not take it";
        EXPECT_THAT(faults, testing::IsEmpty());
    }
};
INSTANTIATE_TEST_SUITE_P(, RunWayJourneyAfterTheGiant, testing::Values(ViewSize{960, 640}, ViewSize{720, 720}),
                         nameOfView);

TEST_P(RunWayJourneyAfterTheGiant, TheFallenHeroAndTheGiantsDropsLieInSightAndATapTakesThem) {
    expectTheFallenAndTheDropsInSight("cn");
}

TEST_P(RunWayJourneyAfterTheGiant, TheFallenHeroAndTheGiantsDropsLieInSightAndATapTakesThemInEnglish) {
    expectTheFallenAndTheDropsInSight("en");
}

/// A view held still as the party walks to a tap lets go as soon as the party would go under the HUD or past the view's
/// edge: a player who taps toward the lower right from the middle of each room of the forge, where the quick bar,
/// Setup and Map stand, sees the heroes whole at every frame of the walk, the followers who trail toward the heroes'
/// panel too. The held view once stood until the party stopped, and the heroes walked under the quick bar; and the
/// view that followed the party once weighed it by the leader's feet alone, and let a follower trail under the panel.
TEST_P(RunWayJourneyWalk, APartyWalkingToATapTowardTheLowerRightStaysClearOfTheHud) {
    standOnTheForge(30);
    const MapSwitch still(global.ignore, true);
    const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const engine::Size view = engine::Director::viewSize();
    std::set<std::string> cut;
    int walked = 0;
    for (const RoomCell& room : map->top->rooms->map) {
        const Ref<Tile> middle = middleOf(*map, room);
        if (!middle || map->findPath(Player::current->tile, middle).empty()) continue;
        walkTo(map->tileToMap(middle), [&] { return Player::current->tile == middle && !Player::current->moving; });
        settle();
        if (map->isBattle() || Player::current->tile != middle) continue;
        // The tile of the view farthest toward the lower right that a tap reaches and a way leads to.
        std::optional<engine::Vec2> aim;
        for (double y = kTapRoom; y < view.height; y += 16) {
            for (double x = kTapRoom; x < view.width; x += 16) {
                if (aim && x - y <= aim->x - aim->y) continue;
                if (!isClear({x, y}, panels) || isCoveredOverTheMap({x, y}) || Npc::objectAt({x, y})) continue;
                const Ref<Tile> tile = map->mapToTile(map->screenToMap({x, y}));
                if (!tile || tile == middle || tile->getWalk() != 0 || map->findPath(middle, tile).empty()) continue;
                aim = engine::Vec2{x, y};
            }
        }
        if (!aim) continue;
        tap(*aim);
        if (!waitUntil([] { return Player::current->moving; }, 2)) continue;
        for (int frame = 0; frame < 600 && Player::current->moving && !map->isBattle(); ++frame) {
            frames(1);
            ++walked;
            std::vector<std::pair<std::string, Ref<Unit>>> party{{"the leader", Player::current.lock()}};
            for (const Ref<Hero>& hero : TeamManager::getTeam())
                party.emplace_back(fmt::format("the hero {}", hero->data.id()), hero);
            for (const auto& [who, figure] : party) {
                if (!figure->bmp || !figure->isShown()) continue;
                const engine::Rect box = figure->bmp->getScreenBox();
                const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
                const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
                    const engine::Rect both = panel.intersection(box);
                    return both.width > 0 && both.height > 0;
                });
                if (isWhole && under == panels.end()) continue;
                if (cut.empty()) shot(fmt::format("run_way_held_view_cut_{}", GetParam().width));
                cut.insert(fmt::format("{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}{}, walking from {},{} to the tap "
                                       "at {:.0f},{:.0f}",
                                       who, box.x, box.y, box.width, box.height,
                                       isWhole ? fmt::format("under the panel at {:.0f},{:.0f}", under->x, under->y)
                                               : std::string("past the view's edge"),
                                       map->heldView() ? "" : " (the view not held)", middle->x, middle->y, aim->x,
                                       aim->y));
            }
        }
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    }
    EXPECT_GT(walked, 120) << "the party hardly walked";
    EXPECT_THAT(cut, testing::IsEmpty());
}

TEST_P(RunWayJourneyWalk, ThePacksThatThePartyWalksUpToInBoarWoodAreDrawnWholeClearOfTheHud) {
    shapeTheView();
    hireVeterans(30);
    enterBoarWood();
    settle();
    expectNearDrawnWhole(Figures::Packs, 11);
}

/// A player who has won a floor's fights walks to its way down by taps and finds the circle drawn whole, clear of the
/// HUD, at each stop: the camera once weighed the way down by its tile's middle, and left the circle under Map, Bag
/// and the quick bar at the lower right.
TEST_P(RunWayJourneyWalk, TheWayDownOfTheAbyssIsDrawnWholeClearOfTheHudOnTheWayToIt) {
    standOnAClearedFloor();
    expectTheWayDownDrawnWholeOnTheWay();
}

TEST_P(RunWayJourneyWalk, TheWayOutOfBoarWoodIsDrawnWholeClearOfTheHudOnTheWayToIt) {
    standInAClearedBoarWood();
    expectTheWayDownDrawnWholeOnTheWay();
}

/// On the Wayfarers' Rest, a map of one piece, the pad that leads over the water and then the stairs beyond it are
/// drawn whole clear of the HUD as the party walks to them by taps: the camera once weighed a way's pad there only as a
/// fight ended, and left the pad under the quick bar on the way.
TEST_P(RunWayJourneyWalk, ThePadsOfTheRestAreDrawnWholeClearOfTheHudOnTheWayToThem) {
    // Down from the forge, whose boss opens the way to the rest.
    standOnTheForge(30);
    clearLayer();
    descend();
    ASSERT_EQ(InfoDungeon::getAbyssLayer(), kRestLayer);
    ASSERT_FALSE(Map::current->top && Map::current->top->rooms) << "the rest is a floor of rooms";
    // Past the portcullis, which the blessing raises.
    const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
    const auto pads = MapEventManager::getEventByTagArray("teleport");
    const auto over = std::ranges::find_if(
        pads, [](const MapEventRef& pad) { return MapEventManager::findLinkOne(pad, "teleport") != nullptr; });
    ASSERT_NE(over, pads.end()) << "no pad leads over the water";
    expectTheWayDownDrawnWholeOnTheWay(*over);
    const MapPoint pad = MapEventManager::getEventCenter(*over);
    ASSERT_TRUE(Player::current->go(pad.x, pad.y));
    ASSERT_TRUE(waitUntil([] { return Player::current->inTeleport; }));
    ASSERT_TRUE(waitUntil([] { return !Player::current->inTeleport; }));
    settle();
    expectTheWayDownDrawnWholeOnTheWay();
}

/// The glade's herb and the other map objects of the Boar Wood, as a new player walks up to them in the tutorial's
/// lesson of the wild map, are drawn whole clear of the HUD as those of the abyss are.
TEST_P(RunWayJourneyWalk, TheMapObjectsThatThePartyWalksUpToInBoarWoodAreDrawnWholeClearOfTheHud) {
    standInAClearedBoarWood();
    expectNearDrawnWhole(Figures::Objects, 1);
}

/// The glade's herb, and any other object of a room of the Boar Wood, stands whole in the view that frames what a fight
/// beside it left: the camera once weighed the loot and the fallen alone, and left the herb under the quick bar, the
/// task box or past the view's foot.
TEST_P(RunWayJourneyWalk, AfterAFightOfBoarWoodTheRoomsObjectsAreDrawnWholeClearOfTheHud) {
    standInAClearedBoarWood();
    expectTheRoomsObjectsWholeAfterEachFight();
}

/// A shrine, a mine or a chest of the abyss stands whole in the view that frames what a fight beside it left, as those
/// of the Boar Wood do, wherever in its pack's ground the fight ends.
TEST_P(RunWayJourneyWalk, AfterAFightOfTheAbyssTheRoomsObjectsAreDrawnWholeClearOfTheHud) {
    standOnAClearedFloor();
    expectTheRoomsObjectsWholeAfterEachFight();
}

/// The first fight of a floor, as a new party meets it, shows those who fight whole, with the bars over their heads,
/// clear of the fight's HUD. The notices of the monsters met for the first time kept only from the heroes' bodies, and
/// lay over the bars of the mage or the archer, who stand highest.
TEST_P(RunWayJourneyWalk, TheFirstFightOfTheAbyssShowsThoseWhoFightWholeClearOfTheHud) {
    shapeTheView();
    hireVeterans(1);
    standInAbyss(1);
    settle();
    expectTheNearestFightWhole("layer_1");
}

TEST_P(RunWayJourneyWalk, TheFirstFightOfBoarWoodShowsThoseWhoFightWholeClearOfTheHud) {
    shapeTheView();
    hireVeterans(1);
    enterBoarWood();
    settle();
    expectTheNearestFightWhole("boar_wood");
}

/// The area's boss casts boulders onto its field as it fights, after the fight's view has been framed: they stand whole
/// in the view with their bars, clear of the boss's bar along the top, as the party and the boss do.
TEST_P(RunWayJourneyWalk, TheBouldersThatTheBossCastsStandWholeClearOfTheHud) {
    standOnTheForge(6);
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const MapEventRef stairs = MapEventManager::getEventByTagOne("go_next");
    const auto packs = MapEventManager::getEventByTagArray("monster");
    const auto lair = std::ranges::find_if(packs, [&](const MapEventRef& each) {
        return rooms.roomAt(each->x, each->y) == rooms.roomAt(stairs->x, stairs->y);
    });
    ASSERT_NE(lair, packs.end()) << "no pack waits in the room of the way down";
    const auto bossOf = [&]() -> Ref<CombatUnit> {
        for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
            if (unit->type == "monster" && unit->eventPack && unit->eventPack->eventData.get() == lair->get())
                return unit;
        }
        return nullptr;
    };
    for (int fight = 0; !bossOf() && fight < 5; ++fight) {
        if (WarMachine::on()) winBattle();
        engage(*lair);
    }
    const Ref<CombatUnit> boss = bossOf();
    ASSERT_TRUE(boss) << "the party never fought the boss";
    for (const Ref<Hero>& hero : TeamManager::getUnits()) hero->setUndeadable(true);
    const auto boulders = [&] {
        return std::ranges::count_if(WarMachine::getUnits(),
                                     [&](const Ref<CombatUnit>& unit) { return unit->summoner == boss; });
    };
    ASSERT_TRUE(waitUntil([&] { return boulders() >= 2; }, 40)) << "the boss cast " << boulders() << " boulders";
    frames(20);
    expectTheFightWhole("boss_fight");
}

/// Once the area's boss has fallen, the view that frames what the fight left shows the stairs down of the forge's heart
/// too, their circle drawn whole in the view and clear of the HUD, wherever in the boss's ground the fight has ended:
/// the camera once weighed the loot and the fallen alone, and left the circle cut by the view's edge or out of it.
TEST_P(RunWayJourneyWalk, TheStairsAfterTheAreasBossAreDrawnWholeClearOfTheHud) {
    shapeTheView();
    hireVeterans(20);
    // Down to the boss as a player goes, from the gate's list of layers.
    standin::reachLayer(account(), kForgeLayer - 1, kForgeLayer - 1);
    standInCamp();
    openAbyssMap();
    tap("frame_abyss.flag_boss.bt_boss");
    settle();
    awaitMap([&] { tap("frame_abyss_prepare_boss_only.bt_enter_boss"); });
    clearLayer();
    settle();
    shot(fmt::format("run_way_after_the_boss_{}", GetParam().width));
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> party = Player::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const MapEventRef stairs = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(stairs) << "no stairs down";
    const MapEventRef lair = MapEventManager::getEventByTagArray("monster").back();
    ASSERT_EQ(rooms.roomAt(lair->x, lair->y), rooms.roomAt(stairs->x, stairs->y)) << "the boss waits elsewhere";
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const engine::Size view = engine::Director::viewSize();
    std::vector<std::string> cut;
    int inSight = 0;
    // Where the fight may end: the boss's ground, and a tile around it.
    for (int x = lair->x - 1; x <= lair->x + lair->w; ++x) {
        for (int y = lair->y - 1; y <= lair->y + lair->h; ++y) {
            const Tile* ground = map->tileAt(x, y);
            if (!ground || ground->getWalk() != 0) continue;
            const MapPoint at = map->tileToMap(x, y);
            party->draw(at.x, at.y, true);
            MapFraming::frameAfterFight(*map, at);
            map->tweenToUnit(party, 1);
            settle();
            const auto drawn = MapEventManager::tileAssetBox(*map->getTile(stairs->x, stairs->y));
            // Out of sight of a view with the party in its middle, it is for the party to walk to.
            const MapPoint foot = map->tileToMap(stairs->x, stairs->y);
            const engine::Vec2 centred = view.center() + map->mapToScreen(foot) - map->mapToScreen(at);
            if (drawn) {
                const engine::Rect there(drawn->origin() - map->mapToScreen(foot) + centred, drawn->size());
                const engine::Rect shown = engine::Rect(0, 0, view.width, view.height).intersection(there);
                if (shown.width <= 0 || shown.height <= 0) continue;
            }
            ++inSight;
            const bool isWhole =
                drawn && drawn->x >= 0 && drawn->y >= 0 && drawn->right() <= view.width && drawn->top() <= view.height;
            const bool isClearOfTheHud = drawn && std::ranges::none_of(panels, [&](const engine::Rect& panel) {
                                             const engine::Rect both = panel.intersection(*drawn);
                                             return both.width > 0 && both.height > 0;
                                         });
            if (isWhole && isClearOfTheHud) continue;
            if (cut.empty()) shot(fmt::format("run_way_stairs_cut_{}", GetParam().width));
            cut.push_back(drawn
                              ? fmt::format("the circle drawn at {:.0f},{:.0f} {}, the fight ended at {},{}", drawn->x,
                                            drawn->y, isWhole ? "under the HUD" : "cut by the view's edge", x, y)
                              : fmt::format("the circle is not drawn, the fight ended at {},{}", x, y));
        }
    }
    EXPECT_GT(inSight, 10);
    EXPECT_THAT(cut, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, RunWayJourneyWalk, testing::ValuesIn(kViews), nameOfView);

/// Where a player taps a monster of a pack: on its figure, or on the tile under its feet.
enum class PackTap { Figure, Tile };

class RunWayJourneyPackTap : public RunFixture, public testing::WithParamInterface<PackTap> {};

/// A tap on a monster of a pack goes for the pack: the party walks up to it and the fight begins, and the tap's mark
/// does not turn red. A tap on the pack's tile once said that no way led there, and a tap on a figure walked to the
/// tile behind it, or nowhere.
TEST_P(RunWayJourneyPackTap, ATapOnAPackWalksThePartyUpToItAndTheFightBegins) {
    setViewSize(static_cast<int>(kView.width), static_cast<int>(kView.height));
    hireVeterans(30);
    standInAbyss(1);
    settle();
    const Ref<Map> map = Map::current.lock();
    const engine::Size view = engine::Director::viewSize();
    // Near a pack, with the monsters still, until one of them stands in the view, a few tiles away, clear of the HUD.
    Ref<Monster> tapped;
    const auto inReach = [&] {
        tapped = nullptr;
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (monster->isDead() || !monster->bmp || !monster->isShown() || !monster->eventPack) continue;
            const engine::Rect box = monster->bmp->getScreenBox();
            const bool isWhole = box.x > 0 && box.y > 0 && box.right() < view.width && box.top() < view.height;
            const double away = Player::current->getRange(monster->position()) / map->ptPerTile;
            if (isWhole && away > 2 && away < 6 && !isCoveredOverTheMap(box.center())) tapped = monster;
        }
        return tapped != nullptr;
    };
    {
        const MapSwitch still(global.ignore, true);
        const MapEventRef pack = MapEventManager::getEventByTagArray("monster").at(0);
        walkTo(MapEventManager::getEventCenter(pack), inReach);
        Player::current->stop();
        settle();
        ASSERT_TRUE(inReach()) << "no monster of a pack in reach of a tap";
    }
    const engine::Vec2 at = GetParam() == PackTap::Figure ? tapped->bmp->getScreenBox().center()
                                                          : map->mapToScreen(map->tileToMap(tapped->tile));
    ASSERT_FALSE(isCoveredOverTheMap(at));
    tap(at);
    frames(2);
    EXPECT_EQ(refusedTapMarks(), 0) << "the tap on the pack says that no way leads there";
    EXPECT_TRUE(waitUntil([&] { return map->isBattle() || map->isBattlePrepare(); }, 10))
        << "no fight began; the party stands at " << Player::current->tile->x << "," << Player::current->tile->y
        << ", the monster at " << tapped->tile->x << "," << tapped->tile->y;
}

INSTANTIATE_TEST_SUITE_P(, RunWayJourneyPackTap, testing::Values(PackTap::Figure, PackTap::Tile),
                         [](const testing::TestParamInfo<PackTap>& tap) {
                             return tap.param == PackTap::Figure ? "OnItsFigure" : "OnItsTile";
                         });

class RunWayJourneyFloorTap : public RunFixture {};

/// A tap on a floor of the abyss, where trees close in on the lanes: on a tile that no way leads to, as a tree, the
/// mark turns red and the party stands; on a lane of the room beyond a doorway, the party walks all the way there.
TEST_F(RunWayJourneyFloorTap, ATapOnATreeTurnsItsMarkRedAndATapBeyondADoorwayWalksThere) {
    setViewSize(static_cast<int>(kView.width), static_cast<int>(kView.height));
    hireVeterans(30);
    standInAbyss(1);
    clearLayer();
    // What the last fight left lies about the party, and a tap on it gathers it.
    Player::current->autopickDropItem();
    ASSERT_TRUE(waitUntil([] { return ClipOnMap::getUnitList({"dropItem"}).empty(); })) << "loot left on the ground";
    settle();
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const Ref<Tile> start = Player::current->tile;
    // The tiles that the view shows clear of the HUD, each at a point of the screen that falls on it.
    std::vector<std::pair<Ref<Tile>, engine::Vec2>> trees;
    std::optional<std::pair<Ref<Tile>, engine::Vec2>> beyond;
    std::size_t farthest = 0;
    std::set<const Tile*> seen;
    for (double y = kTapRoom; y < kView.height; y += 16) {
        for (double x = kTapRoom; x < kView.width; x += 16) {
            if (!isClear({x, y}, panels) || isCoveredOverTheMap({x, y}) || Npc::objectAt({x, y})) continue;
            const Ref<Tile> tile = map->mapToTile(map->screenToMap({x, y}));
            if (!tile || tile == start || !seen.insert(tile.get()).second) continue;
            if (tile->getWalk() != 0) {
                trees.emplace_back(tile, engine::Vec2{x, y});
                continue;
            }
            // The way as the floor lays it, also through what the view has yet to show.
            const MapSwitch unseenToo(Map::walkOnVislble, false);
            const Path way = map->findPath(start, tile);
            if (rooms.roomAt(tile->x, tile->y) != rooms.roomAt(start->x, start->y) && way.size() > farthest)
                std::tie(beyond, farthest) = std::tuple(std::pair(tile, engine::Vec2{x, y}), way.size());
        }
    }
    ASSERT_GT(trees.size(), 10U);
    ASSERT_TRUE(beyond) << "no lane beyond a doorway in sight from " << start->x << "," << start->y;

    std::vector<std::string> silent;
    for (const auto& [tree, at] : trees) {
        tap(at);
        frames(2);
        if (refusedTapMarks() != 1 || Player::current->moving)
            silent.push_back(fmt::format("{},{} at {},{}", tree->x, tree->y, at.x, at.y));
        ASSERT_TRUE(waitUntil([] { return refusedTapMarks() == 0; }, 2));
    }
    EXPECT_THAT(silent, testing::IsEmpty()) << "taps on tiles that no way leads to that say nothing";
    EXPECT_EQ(Player::current->tile, start);

    tap(beyond->second);
    frames(2);
    EXPECT_EQ(refusedTapMarks(), 0);
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    EXPECT_EQ(Player::current->tile, beyond->first)
        << "the party stops at " << Player::current->tile->x << "," << Player::current->tile->y << " on its way to "
        << beyond->first->x << "," << beyond->first->y;
}

/// A view that shows the party, where a tap sends it and what lies around clear of the HUD holds still as the party
/// walks there, so that a second tap lands on the tile that the player aimed it at. The view once followed the party
/// from its first step, and a tap made as it walked, aimed at the tile where it set off, fell a few tiles away.
TEST_F(RunWayJourneyFloorTap, ASecondTapAsThePartyWalksLandsWhereItWasAimed) {
    setViewSize(static_cast<int>(kView.width), static_cast<int>(kView.height));
    hireVeterans(30);
    standInAbyss(1);
    clearLayerAndTakeItsLoot();
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    // Two tiles of the party's room, clear of the HUD, a few steps away and apart, off each other's way.
    const auto twoAims = [&] {
        const Ref<Tile> from = Player::current->tile;
        std::vector<std::pair<Ref<Tile>, engine::Vec2>> aims;
        for (double y = kTapRoom; y < kView.height && aims.size() < 2; y += 16) {
            for (double x = kTapRoom; x < kView.width && aims.size() < 2; x += 16) {
                if (!isClear({x, y}, panels) || isCoveredOverTheMap({x, y}) || Npc::objectAt({x, y})) continue;
                const Ref<Tile> tile = map->mapToTile(map->screenToMap({x, y}));
                if (!tile || tile->getWalk() != 0 || rooms.roomAt(tile->x, tile->y) != rooms.roomAt(from->x, from->y))
                    continue;
                const Path way = map->findPath(from, tile);
                if (way.size() < 4 || way.size() > 6) continue;
                const bool isApart = std::ranges::all_of(aims, [&](const auto& aim) {
                    return std::abs(aim.first->x - tile->x) + std::abs(aim.first->y - tile->y) >= 4 &&
                           std::ranges::find(way, aim.first) == way.end();
                });
                if (isApart) aims.emplace_back(tile, map->mapToScreen(map->tileToMap(tile)));
            }
        }
        return aims;
    };
    // The view where the party has stopped after a first walk, as a player who goes on sees it.
    const auto first = twoAims();
    ASSERT_FALSE(first.empty()) << "no tile of the room 4 to 6 steps away";
    tap(first[0].second);
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settle();
    const auto aims = twoAims();
    ASSERT_EQ(aims.size(), 2U) << "no two tiles of the room 4 to 6 steps from " << Player::current->tile->x << ","
                               << Player::current->tile->y;
    const MapPoint middle{map->x, map->y};

    tap(aims[0].second);
    ASSERT_TRUE(waitUntil([] { return Player::current->moving; }, 2));
    frames(12);
    ASSERT_TRUE(Player::current->moving);
    EXPECT_NEAR(map->x, middle.x, 1) << "the view moved as the party walked";
    EXPECT_NEAR(map->y, middle.y, 1) << "the view moved as the party walked";
    tap(aims[1].second);
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settle();
    const Ref<Tile>& second = aims[1].first;
    EXPECT_EQ(Player::current->tile, second)
        << "the second tap, aimed at " << second->x << "," << second->y << ", led to " << Player::current->tile->x
        << "," << Player::current->tile->y;
}

/// Where the party stands when the player taps the way down: some steps short of it, a step past it with a follower
/// stopped on it, or on it already, put there without stopping on it, as when a lesson held the steering.
struct WayDownTap {
    int width;
    std::size_t stepsShort;
    enum { Short, Across, OnIt } stand;
};

class RunWayJourneyWayDownTap : public RunFixture, public testing::WithParamInterface<WayDownTap> {};

/// The way down is a pad on the floor of the last room: a tap on it walks the party onto it, and the party goes down
/// as it arrives there, as when the leader walks onto it by the steering.
TEST_P(RunWayJourneyWayDownTap, ATapOnTheWayDownWalksThereAndGoesDown) {
    const WayDownTap& where = GetParam();
    setViewSize(where.width, static_cast<int>(kView.height));
    hireVeterans(30);
    standInAbyss(1);
    clearLayerAndTakeItsLoot();
    const MapEventRef down = MapEventManager::getEventByTagOne("go_next");
    const MapPoint pad = Map::current->tileToMap(down->x, down->y);
    Path way;
    {
        const MapSwitch unseen(Map::walkOnVislble, false);
        way = Map::current->findPath(Player::current->tile, Map::current->mapToTile(pad));
    }
    ASSERT_GT(way.size(), where.stepsShort + 2);
    if (where.stand == WayDownTap::OnIt) {
        Player::current->draw(pad.x, pad.y, true);
        frames(2);
    } else if (where.stand == WayDownTap::Across) {
        const Tile& last = *way[way.size() - 2];
        const Ref<Tile> past = Map::current->getTile(2 * down->x - last.x, 2 * down->y - last.y);
        ASSERT_TRUE(past && past->getWalk() == 0);
        Path across = way;
        across.push_back(past);
        ASSERT_TRUE(Player::current->goPath(across));
    } else {
        const Ref<Tile>& before = way[way.size() - 1 - where.stepsShort];
        walkTo(Map::current->tileToMap(before), [&] { return Player::current->tile == before; });
    }
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settle();
    const engine::Vec2 at = Map::current->mapToScreen(pad);
    ASSERT_TRUE(isClear(at, ports::hudArea().parts) && !isCoveredOverTheMap(at))
        << "the pad at " << at.x << "," << at.y << " is under the HUD";
    forgetRequests();
    tap(at);
    EXPECT_TRUE(waitUntil([&] { return !requests<proto::dungeon_abyss_next>().empty(); }))
        << "the party stands at " << Player::current->tile->x << "," << Player::current->tile->y;
}

// Nine steps short at 960 the pad lies past the view's edge with the party in the view's middle, and the camera leans
// for nothing that that view does not show: the player walks nearer before tapping it.
INSTANTIATE_TEST_SUITE_P(, RunWayJourneyWayDownTap,
                         testing::Values(WayDownTap{960, 1, WayDownTap::Short}, WayDownTap{960, 7, WayDownTap::Short},
                                         WayDownTap{1136, 3, WayDownTap::Short}, WayDownTap{960, 0, WayDownTap::Across},
                                         WayDownTap{1136, 0, WayDownTap::OnIt}),
                         [](const auto& tap) {
                             const WayDownTap& where = tap.param;
                             if (where.stand == WayDownTap::Short)
                                 return fmt::format("{}StepsShort_{}", where.stepsShort, where.width);
                             return fmt::format("{}_{}", where.stand == WayDownTap::Across ? "Across" : "OnIt",
                                                where.width);
                         });

class RunWayJourneyReveal : public RunFixture, public testing::WithParamInterface<ViewSize> {};

/// What a floor reveals, and so which packs come out and which monsters wake, goes by where the party stands: a view
/// that leans aside as far as the camera leans it, or holds still as the party walks on, reveals nothing and hides
/// nothing, and the floor reveals all that the view would show with the party in its middle.
TEST_P(RunWayJourneyReveal, WhatTheFloorRevealsFollowsThePartyAndNotTheView) {
    setViewSize(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
    hireVeterans(30);
    standInAbyss(1);
    settle();
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const std::set<std::pair<int, int>> around = revealedTiles();
    const std::size_t monsters = Monster::getAllMonster().size();

    // The view centred on the party.
    const engine::Size view = engine::Director::viewSize();
    const engine::Vec2 party = map->mapToScreen(Player::current->position());
    std::vector<std::string> hidden;
    map->forEachTile([&](Tile& tile) {
        const engine::Vec2 middle = map->mapToScreen(map->tileToMap(tile));
        const bool isShown =
            std::abs(middle.x - party.x) < view.width / 2 && std::abs(middle.y - party.y) < view.height / 2;
        if (isShown && !tile.getVisible() && tile.getWalk() == 0)
            hidden.push_back(fmt::format("{},{}", tile.x, tile.y));
    });
    EXPECT_THAT(hidden, testing::IsEmpty()) << "ground that the view around the party shows, not revealed";

    // The view's middle as far aside from the party as the camera stands it, on the widest view.
    constexpr double kLeanX = 200;
    constexpr double kLeanY = 150;
    for (const engine::Vec2 aside :
         {engine::Vec2{kLeanX, 0}, engine::Vec2{-kLeanX, 0}, engine::Vec2{0, kLeanY}, engine::Vec2{0, -kLeanY}}) {
        const MapPoint middle = map->screenToMap(map->mapToScreen(Player::current->position()) + aside);
        map->scrollTo(middle.x, middle.y);
        EXPECT_EQ(revealedTiles(), around) << "with the view " << aside.x << "," << aside.y << " aside";
        EXPECT_EQ(Monster::getAllMonster().size(), monsters)
            << "with the view " << aside.x << "," << aside.y << " aside";
    }
}

/// A party that walks while the view follows nothing, as a story's pan leaves it, reveals as it walks: once the view
/// follows it again, nothing more comes to light than it had revealed on its way.
TEST_P(RunWayJourneyReveal, APartyThatTheViewDoesNotFollowRevealsAsItWalks) {
    setViewSize(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
    hireVeterans(30);
    global.ignore = true;
    standInAbyss(1);
    settle();
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> party = Player::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    // The revealed ground nearest to the way out, at the edge of what the party sees.
    const MapPoint exit = MapEventManager::getEventCenter(MapEventManager::getEventByTagOne("go_next"));
    std::optional<MapPoint> goal;
    map->forEachTile([&](Tile& tile) {
        if (!tile.getVisible() || tile.getWalk() != 0 || !tile.getWalkable(party->walkLevel)) return;
        const MapPoint at = map->tileToMap(tile);
        if (!goal || (exit - at).length() < (exit - *goal).length()) goal = at;
    });
    ASSERT_TRUE(goal);
    const std::set<std::pair<int, int>> before = revealedTiles();

    Unit::setFocusUnit({}, true);
    ASSERT_TRUE(party->go(goal->x, goal->y));
    ASSERT_TRUE(waitUntil([&] { return !party->moving; }));
    const std::set<std::pair<int, int>> walked = revealedTiles();
    Unit::setFocusUnit(party);
    settle();
    std::vector<std::string> late;
    for (const auto& [x, y] : revealedTiles()) {
        if (!walked.contains({x, y})) late.push_back(fmt::format("{},{}", x, y));
    }
    EXPECT_NE(walked, before) << "the walk revealed nothing";
    EXPECT_THAT(late, testing::IsEmpty()) << "revealed only once the view followed the party again";
}

INSTANTIATE_TEST_SUITE_P(, RunWayJourneyReveal, testing::ValuesIn(kViews), nameOfView);

}

/// The stone giant walked to every tile of his ground in turn, as his pacing takes him in time, while a party walks to
/// and fro inside his room and stands at each end: once he has been near and in the view for the time that the view
/// takes to glide, he is drawn whole clear of the HUD at every frame. The camera once judged a monster near where it
/// stood before the frame's steps, and the party's step, which the view follows, carried the giant a few pixels under
/// the corner map as the party walked past him; and where no lean kept his largest picture wholly clear, at the far
/// corner of his ground, it let him go deep under the corner map rather than leave the least of him there.
TEST_P(RunWayJourneyPacing, TheBossWhoPacesHisWholeGroundIsDrawnWholeClearOfTheHud) {
    // Every tile of his ground, this many times over.
    constexpr int kRounds = 2;
    std::set<std::string> cut;
    int judged = 0, inSightFor = 0;
    const auto look = [&](const Monster& boss) {
        if (!hasBeenInSight(boss, inSightFor)) return;
        ++judged;
        const std::optional<std::string> where = cutOf(boss);
        if (!where) return;
        if (cut.empty()) shot(fmt::format("run_way_paced_boss_cut_{}", GetParam().width));
        cut.insert(fmt::format("the boss at {},{} {}, {}", boss.tile->x, boss.tile->y, *where, partyNow()));
    };
    fromEachDoorOfTheGiantsRoom([&](const MapEventRef& pack, const Ref<Tile>& door) {
        const Ref<Map> map = Map::current.lock();
        const Ref<Monster> boss = bossOf(pack);
        ASSERT_TRUE(boss && boss->patrolData && boss->patrolData->area) << "the boss stands without his ground";
        const std::vector<Ref<Tile>> ground = boss->patrolData->area->tiles();
        ASSERT_GT(ground.size(), 4U);
        // He walks to the next tile of his ground as soon as he stands.
        std::size_t walks = 0;
        const auto pace = [&] {
            if (boss->moving || boss->isDead()) return;
            boss->stopPatrolWaiting();
            for (std::size_t tries = 0; tries < ground.size(); ++tries) {
                const Ref<Tile>& goal = ground[walks++ % ground.size()];
                if (goal == boss->tile) continue;
                Path way = map->findPath(
                    boss->tile, goal,
                    {.walkLevel = boss->walkLevel, .size = boss->size, .occupiedCheckUnit = WalkCheck(boss.get())});
                if (way.size() > 1 && boss->goPath(std::move(way))) return;
            }
        };
        Path in = map->findPath(door, map->getTile(pack->x, pack->y));
        ASSERT_GT(in.size(), 5U);
        const auto step = [&] {
            pace();
            look(*boss);
        };
        while (walks < kRounds * ground.size()) {
            for (const Ref<Tile>& goal : {in[4], in[1], in[3], in[2]}) {
                walkTo(map->tileToMap(goal), [&] {
                    step();
                    return Player::current->tile == goal && !Player::current->moving;
                });
                ASSERT_FALSE(map->isBattle());
                for (int frame = 0; frame < 150; ++frame) {
                    frames(1);
                    step();
                }
            }
        }
    });
    shot(fmt::format("run_way_paced_boss_{}", GetParam().width));
    EXPECT_GT(judged, 1000);
    EXPECT_THAT(cut, testing::IsEmpty());
}

class RunWayJourneyCornerMap : public RunFixture {
protected:
    /// Stands in the entry of the tomb's first layout, a room with one doorway.
    void standInTheTomb() {
        setLanguage("cn");
        setViewSize(960, 640);
        hireParty(2);
        standin::reachLayer(account(), 2, 2);
        markEveryStoryPlayed();
        logIn();
        global.ignore = true;
        standInAbyss(2);
        proto::runSave& save = standin::openRun(account());
        save.events.edit().clear();
        auto& run = save.run.edit();
        run.dungeon_id = std::to_string(kTomb);
        std::int64_t seed = 1;
        while (Random(static_cast<double>(seed)).getInt(1, kTombLayouts) != 1) ++seed;
        run.map_seeds.edit().at(0) = seed;
        InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
        awaitParty();
        settle();
    }

    static constexpr int kTomb = 202;
    static constexpr int kTombLayouts = 6;
};

/// The corner map draws a room's doorways apart from its walls, so that the player sees in which wall of the room
/// the way on lies. The doorways were short strokes in the walls' own colour, joined to them, and from the tomb's
/// rooms no wall could be told from one with a door in it.
TEST_F(RunWayJourneyCornerMap, ARoomsDoorwaysShowApartFromItsWalls) {
    standInTheTomb();
    const Ref<TopMap> corner = FRAME_dungeon::instance->topMap;
    ASSERT_TRUE(corner);
    const std::optional<int> here = RoomMarks::playerRoom();
    ASSERT_TRUE(here);
    const std::string link = Map::current->top->rooms->room(*here).link;
    ASSERT_NE(link.find('1'), std::string::npos);
    ASSERT_NE(link.find('0'), std::string::npos) << "the entry has a wall without a doorway";
    // The party's room stands in the middle of the corner map's window; its picture is the square of its doorways.
    const engine::Vec2 middle = corner->toScreen(corner->getClipRect().center());
    Ref<engine::Node> square;
    double nearest = INFINITY;
    for (const Ref<engine::Node>& room : corner->getChildren().front()->getChildren()) {
        const engine::Vec2 away = room->toScreen({}) - middle;
        for (const Ref<engine::Node>& diamond : room->getChildren()) {
            if (dynamic_cast<engine::Sprite*>(diamond.get()) || diamond->getChildren().empty()) continue;
            if (std::hypot(away.x, away.y) < nearest)
                std::tie(square, nearest) = std::tuple(diamond->getChildren().front(), std::hypot(away.x, away.y));
        }
    }
    ASSERT_TRUE(square);
    // Points across the middle of each wall, from outside the room to inside it, as the picture draws the wall on its
    // top and turns it for the right, the bottom and the left.
    const engine::Size size = square->getContentSize();
    const auto across = [&](int side) {
        std::vector<engine::Vec2> points;
        for (double depth = 4; depth <= 16; depth += 2) {
            double x = 50;
            double y = depth;
            for (int turn = 0; turn < side; ++turn) std::tie(x, y) = std::tuple(100 - y, x);
            points.push_back(square->toScreen({x / 100 * size.width, (1 - y / 100) * size.height}));
        }
        return points;
    };
    shot("run_way_corner_map_doorways");
    // Over a still ground: the flames of the torches beneath flicker from one picture to the next.
    Map::current->setVisible(false);
    shot("run_way_corner_map_doorways_alone");
    std::array<std::vector<engine::Color>, 4> shown;
    for (int side = 0; side < 4; ++side) {
        for (const engine::Vec2 point : across(side)) shown[side].push_back(pixel(point));
    }
    corner->setVisible(false);
    shot("run_way_corner_map_doorways_without");
    // What the corner map draws at each wall's middle, where it changes the ground beneath the most.
    std::array<engine::Color, 4> drawn;
    for (int side = 0; side < 4; ++side) {
        int most = -1;
        const std::vector<engine::Vec2> points = across(side);
        for (std::size_t at = 0; at < points.size(); ++at) {
            const engine::Color bare = pixel(points[at]);
            const engine::Color seen = shown[side][at];
            const int change = std::abs(seen.r - bare.r) + std::abs(seen.g - bare.g) + std::abs(seen.b - bare.b);
            if (change > most) std::tie(drawn[side], most) = std::tuple(seen, change);
        }
    }
    corner->setVisible(true);
    Map::current->setVisible(true);
    for (int door = 0; door < 4; ++door) {
        for (int wall = 0; wall < 4; ++wall) {
            if (link[door] != '1' || link[wall] != '0') continue;
            const engine::Color a = drawn[door];
            const engine::Color b = drawn[wall];
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 90)
                << "the doorway on side " << door << " shows " << testing::PrintToString(a) << " as the wall on side "
                << wall << " shows " << testing::PrintToString(b) << " (doorways " << link << ")";
        }
    }
}
