#include "world/map/map_framing.h"

#include "engine/director.h"
#include "rules/room_plan.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing_internal.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"

#include <algorithm>

// What the camera looks out for on a floor of rooms: the room that the party walks into before the rooms around.
namespace MapFraming {

std::optional<int> internal::roomBeyond(const RoomPlan& rooms, int room, const TileRect& doorway) {
    for (int x = doorway.x - 1; x <= doorway.x + doorway.w; ++x) {
        for (int y = doorway.y - 1; y <= doorway.y + doorway.h; ++y) {
            const std::optional<int> beyond = rooms.roomAt(x, y);
            if (beyond && *beyond != room) return beyond;
        }
    }
    return std::nullopt;
}

using namespace internal;

namespace {

/// How many steps from the party its way on begins: nearer, its followers stand on it, and any lean shows it.
constexpr std::size_t kBesideTheParty = 3;
/// How many steps of its way on a party that stands looks at: a player taps a few steps on.
constexpr std::size_t kWayOnTiles = 7;

/// Where a party that has stopped on a lane looks out: through the doorways of its room nearest to it, into the rooms
/// beyond them, which it looks into as much as at the room that it stands in. Two, where the party stands as near to
/// two doorways, on the lanes to both; the other doorways of its room are behind it. Where the lanes meet, every
/// doorway is as near as the others, and the party looks around its own room: none.
struct LookOut {
    std::vector<TileRect> doorways;
    std::vector<int> rooms;
};

LookOut lookOutOfTheLane(const RoomPlan& rooms, const Tile& at, const std::vector<Place>& places) {
    const std::optional<int> room = rooms.roomAt(at.x, at.y);
    if (!room) return {};
    struct Doorway {
        int steps;
        TileRect area;
        int beyond;
    };
    std::vector<Doorway> doorways;
    for (const Place& place : places) {
        const TileRect& area = place.area;
        if (!place.isDoorway || rooms.roomAt(area.x, area.y) != room) continue;
        const std::optional<int> beyond = roomBeyond(rooms, *room, area);
        if (!beyond) continue;
        const int steps = std::max({area.x - at.x, at.x - (area.x + area.w - 1), 0}) +
                          std::max({area.y - at.y, at.y - (area.y + area.h - 1), 0});
        // A party that stands in the doorway by which the way in enters its room has come in by it: it looks into the
        // room, not back into the one that it left.
        if (steps == 0 && beyond == rooms.room(*room).parent) continue;
        doorways.push_back({steps, area, *beyond});
    }
    if (doorways.empty()) return {};
    const int nearest = std::ranges::min(doorways, {}, &Doorway::steps).steps;
    LookOut out;
    for (const Doorway& doorway : doorways) {
        if (doorway.steps != nearest) continue;
        out.doorways.push_back(doorway.area);
        out.rooms.push_back(doorway.beyond);
    }
    if (out.doorways.size() == doorways.size()) return {};
    return out;
}

}

namespace {

/// The room that the way on leads into from the room: of the rooms joined to it, the one on the way to the floor's way
/// out. None in the room of the way out, or on a floor without one.
std::optional<int> roomOnward(const RoomPlan& rooms, std::optional<int> room) {
    if (!room) return std::nullopt;
    for (const RoomCell& cell : rooms.map) {
        if (cell.type != "exit") continue;
        for (const RoomCell* at = &cell; at->parent; at = &rooms.room(*at->parent)) {
            if (at->parent == room) return at->index;
        }
    }
    return std::nullopt;
}

}

std::vector<Watched> lookingOut(const Map& map, const RoomPlan& rooms, const Tile& at, const Path& way,
                                const std::vector<Place>& places) {
    const MapPoint party = map.tileToMap(at.x, at.y);
    std::vector<Watched> watched{{{party}, kPartyWeight}};
    const Tile& end = way.empty() ? at : *way.back();
    const std::optional<int> walkedTo = rooms.roomAt(end.x, end.y);
    const LookOut out = way.empty() ? lookOutOfTheLane(rooms, at, places) : LookOut{};
    const std::optional<int> standsIn = rooms.roomAt(at.x, at.y);
    const std::optional<int> onward = roomOnward(rooms, standsIn);
    const engine::Size view = engine::Director::viewSize();
    const engine::Vec2 middle = view.center() - map.mapToScreen(party);
    // What a lean may bring into the view is kept from under the panels, not leaned for. A figure is in the view as
    // soon as a part of it is.
    const auto keepInSight = [&](Watched thing) {
        const auto isInView = [&](MapPoint point, engine::Vec2 leeway) {
            const engine::Vec2 shown = middle + map.mapToScreen(point);
            const engine::Rect box = thing.drawn ? engine::Rect{shown + thing.drawn->origin(), thing.drawn->size()}
                                                 : engine::Rect{shown, engine::Size{}};
            return box.right() >= -leeway.x && box.top() >= -leeway.y && box.x <= view.width + leeway.x &&
                   box.y <= view.height + leeway.y;
        };
        thing.isToShow = std::ranges::any_of(thing.points, [&](MapPoint point) { return isInView(point, {}); });
        if (std::ranges::any_of(thing.points,
                                [&](MapPoint point) { return isInView(point, mostShift(Choice::NoneUnder)); }))
            watched.push_back(std::move(thing));
    };
    for (const Place& place : places) {
        const TileRect& area = place.area;
        const std::optional<int> room = rooms.roomAt(area.x, area.y);
        if (!room) continue;
        const bool isWalkedThrough = place.isDoorway && std::ranges::any_of(way, [&](const Ref<Tile>& tile) {
                                         return area.contains(tile->x, tile->y);
                                     });
        // The doorway that leads on toward the way out is never behind: a party that stops in the doorway that it came
        // in by is nearest to that one, and looks into the room that it left.
        const bool isOnward = place.isDoorway && room == standsIn && onward && roomBeyond(rooms, *room, area) == onward;
        const bool isBehind = place.isDoorway && room == standsIn && !out.doorways.empty() && !isOnward &&
                              std::ranges::find(out.doorways, area) == out.doorways.end();
        // Of a room looked into, what it holds: its doorways come into sight from inside it.
        const bool isLookedInto = !place.isDoorway && std::ranges::find(out.rooms, *room) != out.rooms.end();
        const bool isAhead = (room == walkedTo && !isBehind) || isLookedInto || isWalkedThrough;
        const long weight = isAhead ? kAheadWeight : kAroundWeight;
        if (!place.figures.empty()) {
            for (const Place::Figure& figure : place.figures) keepInSight({{figure.foot}, weight, true, figure.drawn});
            continue;
        }
        Watched thing{{}, weight, true};
        if (place.isDoorway) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                for (int y = area.y; y < area.y + area.h; ++y) thing.points.push_back(map.tileToMap(x, y));
            }
        } else {
            thing.points.push_back(map.tileToMap(area.x + area.w / 2, area.y + area.h / 2));
        }
        keepInSight(std::move(thing));
    }
    return watched;
}

std::optional<Watched> internal::doorwayOnward(const Map& map, const RoomPlan& rooms, const Tile& at, long weight) {
    const std::optional<int> standsIn = rooms.roomAt(at.x, at.y);
    const std::optional<int> onward = roomOnward(rooms, standsIn);
    if (!onward) return std::nullopt;
    for (const Place& place : placesOfTheFloor(map)) {
        const TileRect& area = place.area;
        if (!place.isDoorway || rooms.roomAt(area.x, area.y) != standsIn ||
            roomBeyond(rooms, *standsIn, area) != onward)
            continue;
        Watched doorway{{}, weight, true};
        for (int x = area.x; x < area.x + area.w; ++x) {
            for (int y = area.y; y < area.y + area.h; ++y) doorway.points.push_back(map.tileToMap(x, y));
        }
        return doorway;
    }
    return std::nullopt;
}

std::optional<MapPoint> internal::onwardOf(const Map& map, const RoomPlan& rooms, const Tile& at,
                                           const std::vector<Place>& places) {
    const std::optional<int> standsIn = rooms.roomAt(at.x, at.y);
    if (!standsIn || isDeadEnd(rooms, *standsIn, places)) return std::nullopt;
    if (const std::optional<Watched> doorway = doorwayOnward(map, rooms, at, kAroundWeight)) {
        MapPoint middle;
        for (const MapPoint point : doorway->points) middle = middle + point;
        return middle * (1.0 / static_cast<double>(doorway->points.size()));
    }
    const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
    if (!out || rooms.roomAt(out->x, out->y) != standsIn) return std::nullopt;
    return map.tileToMap(out->x, out->y);
}

std::optional<Watched> internal::wayOnOf(Map& map, const RoomPlan& rooms, const Ref<Tile>& at,
                                         const std::vector<Place>& places) {
    const std::optional<int> standsIn = rooms.roomAt(at->x, at->y);
    const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
    if (!standsIn || !out || isDeadEnd(rooms, *standsIn, places)) return std::nullopt;
    Path way;
    {
        // The way is found through the rooms not yet seen as well; only the tiles in sight are tapped.
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        way = map.findPath(at, map.getTile(out->x, out->y));
    }
    Watched wayOn{{}, kAroundWeight, true};
    for (std::size_t step = kBesideTheParty; step < std::min(way.size(), kBesideTheParty + kWayOnTiles); ++step) {
        if (way[step]->getVisible()) wayOn.points.push_back(map.tileToMap(*way[step]));
    }
    if (wayOn.points.empty()) return std::nullopt;
    return wayOn;
}

bool internal::isDeadEnd(const RoomPlan& rooms, int room, const std::vector<Place>& places) {
    return std::ranges::count_if(places, [&](const Place& place) {
               const TileRect& area = place.area;
               return place.isDoorway && rooms.roomAt(area.x, area.y) == room && roomBeyond(rooms, room, area);
           }) == 1;
}

std::vector<int> internal::roomsAhead(const RoomPlan& rooms, const Tile& at, const Path& way,
                                      const std::vector<Place>& places) {
    std::vector<int> ahead;
    const auto add = [&](std::optional<int> room) {
        if (room && std::ranges::find(ahead, *room) == ahead.end()) ahead.push_back(*room);
    };
    add(rooms.roomAt(at.x, at.y));
    for (const Ref<Tile>& tile : way) add(rooms.roomAt(tile->x, tile->y));
    if (way.empty()) {
        for (const int room : lookOutOfTheLane(rooms, at, places).rooms) add(room);
    }
    return ahead;
}

}
