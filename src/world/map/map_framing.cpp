#include "world/map/map_framing.h"

#include "engine/director.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "rules/room_plan.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_top.h"
#include "world/map/monster_set.h"
#include "world/story/pop_hint.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

namespace MapFraming {

namespace {

/// How far the party may stand from the view's middle on a wide screen's view, and in what steps that is tried.
constexpr engine::Vec2 kMostShift{200, 150};
constexpr double kWideView = 1136;
constexpr double kShiftStep = 8;

/// How much further up or down a party that stands on a floor of rooms may stand in the view: a figure as tall as the
/// area's boss, in the room below the doorway that the party stops in, comes up whole above the quick bar. Whole steps,
/// so that the shifts tried for a walking party are tried too.
constexpr double kStandingLift = 2 * kShiftStep;

/// The panels keep their size on a narrower view, and come nearer its middle by half of what it lacks: a party that
/// walks may stand that much further aside to show what lies beside them.
engine::Vec2 mostShift(Choice choice) {
    if (choice == Choice::MostShown) return kMostShift;
    return {kMostShift.x + std::max(0.0, kWideView - engine::Director::viewSize().width) / 2,
            kMostShift.y + (choice == Choice::NoneUnderStanding ? kStandingLift : 0)};
}
/// A watched thing keeps this far inside the view's edges and off the panels: it is drawn around its point.
constexpr double kRoomAround = 24;
/// Of what is left of a glide, what is left after each frame.
constexpr double kSettleShare = 0.9;

bool isClear(engine::Vec2 at, engine::Size view, const std::vector<engine::Rect>& panels) {
    if (at.x < kRoomAround || at.y < kRoomAround || at.x > view.width - kRoomAround ||
        at.y > view.height - kRoomAround) {
        return false;
    }
    return std::ranges::none_of(panels, [&](const engine::Rect& panel) {
        return at.x > panel.x - kRoomAround && at.x < panel.right() + kRoomAround && at.y > panel.y - kRoomAround &&
               at.y < panel.top() + kRoomAround;
    });
}

/// The panels but for those that lie inside another.
std::vector<engine::Rect> outermost(const std::vector<engine::Rect>& panels) {
    std::vector<engine::Rect> kept;
    for (std::size_t index = 0; index < panels.size(); ++index) {
        const engine::Rect& panel = panels[index];
        const auto holds = [&](std::size_t other) {
            const engine::Rect& outer = panels[other];
            const bool inside = outer.x <= panel.x && outer.y <= panel.y && outer.right() >= panel.right() &&
                                outer.top() >= panel.top();
            // Of two equal panels, the first is kept.
            return other != index && inside && (outer != panel || other < index);
        };
        bool isInside = false;
        for (std::size_t other = 0; other < panels.size() && !isInside; ++other) isInside = holds(other);
        if (!isInside) kept.push_back(panel);
    }
    return kept;
}

}

engine::Vec2 shiftToShow(const Map& map, MapPoint followed, const std::vector<MapPoint>& watched,
                         std::optional<double> atViewZoom) {
    std::vector<Watched> each;
    for (const MapPoint point : watched) each.push_back({{point}});
    return shiftToShowClearOf(ports::hudArea().parts, map, followed, each, atViewZoom);
}

namespace {

/// Where a watched thing stands on the screen, with the followed point in the view's middle: its points, and the box
/// that it is drawn in around each.
struct OnScreen {
    std::vector<engine::Vec2> points;
    std::optional<engine::Rect> drawn;

    /// The box drawn around the point, where the view is moved by the shift.
    engine::Rect boxAt(engine::Vec2 point, engine::Vec2 shift) const {
        return {point + shift + drawn->origin(), drawn->size()};
    }
};

std::vector<OnScreen> placesOnScreen(const Map& map, MapPoint followed, const std::vector<Watched>& watched,
                                     std::optional<double> atViewZoom) {
    const engine::Size view = engine::Director::viewSize();
    const double scale = atViewZoom && map.viewZoom > 0 ? *atViewZoom / map.viewZoom : 1;
    std::vector<OnScreen> places;
    for (const Watched& each : watched) {
        OnScreen& place = places.emplace_back();
        for (const MapPoint point : each.points)
            place.points.push_back(view.center() + (map.mapToScreen(point) - map.mapToScreen(followed)) * scale);
        if (each.drawn) {
            const engine::Rect& box = *each.drawn;
            place.drawn = engine::Rect(box.origin() * scale, engine::Size{box.width * scale, box.height * scale});
        }
    }
    return places;
}

/// A figure keeps this far inside the view's edges and off the panels, where its whole box is known.
constexpr double kFigureRoom = 4;

bool overlaps(const engine::Rect& first, const engine::Rect& second, double room) {
    return first.x < second.right() + room && first.right() > second.x - room && first.y < second.top() + room &&
           first.top() > second.y - room;
}

/// Whether the view shows the whole box, clear of the panels.
bool isClear(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels) {
    if (box.x < kFigureRoom || box.y < kFigureRoom || box.right() > view.width - kFigureRoom ||
        box.top() > view.height - kFigureRoom) {
        return false;
    }
    return std::ranges::none_of(panels, [&](const engine::Rect& panel) { return overlaps(box, panel, kFigureRoom); });
}

/// Whether a part of the box that the view shows lies under a panel, or is cut by the view's edge: either way a player
/// sees it and cannot tap it whole.
bool isUnder(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels) {
    const engine::Rect shown = box.intersection({0, 0, view.width, view.height});
    if (shown.width <= 0 || shown.height <= 0) return false;
    if (shown.width < box.width || shown.height < box.height) return true;
    return std::ranges::any_of(panels, [&](const engine::Rect& panel) { return overlaps(shown, panel, kFigureRoom); });
}

/// Whether the point lies in the view, under a panel.
bool isUnder(engine::Vec2 at, engine::Size view, const std::vector<engine::Rect>& panels) {
    if (at.x < 0 || at.y < 0 || at.x > view.width || at.y > view.height) return false;
    return std::ranges::any_of(panels, [&](const engine::Rect& panel) {
        return at.x > panel.x - kRoomAround && at.x < panel.right() + kRoomAround && at.y > panel.y - kRoomAround &&
               at.y < panel.top() + kRoomAround;
    });
}

/// The weight that a shift shows clear of the panels, and the weight that it leaves in the view under a panel, where
/// a player sees it and cannot tap it.
/// What weighs this much, as the party and the monsters that it fights, is shown clear before anything is kept from
/// under the panels: a shrine or a chest that the view would leave under one does not push a fight out of the view.
constexpr long kFirstWeight = 1000;

struct Shown {
    long clear = 0;
    long under = 0;
    long firstClear = 0;

    bool isBetterThan(const Shown& other, Choice choice) const {
        if (firstClear != other.firstClear) return firstClear > other.firstClear;
        if (choice == Choice::MostShown || under == other.under) return clear > other.clear;
        return under < other.under;
    }
};

Shown weightShownWith(engine::Vec2 shift, const std::vector<OnScreen>& places, const std::vector<Watched>& watched,
                      const std::vector<engine::Rect>& panels) {
    const engine::Size view = engine::Director::viewSize();
    Shown shown;
    for (std::size_t index = 0; index < places.size(); ++index) {
        const OnScreen& place = places[index];
        const auto clear = [&](engine::Vec2 point) {
            return place.drawn ? isClear(place.boxAt(point, shift), view, panels)
                               : isClear(point + shift, view, panels);
        };
        const auto under = [&](engine::Vec2 point) {
            return place.drawn ? isUnder(place.boxAt(point, shift), view, panels)
                               : isUnder(point + shift, view, panels);
        };
        if (std::ranges::any_of(place.points, clear)) {
            if (watched[index].isToShow) shown.clear += watched[index].weight;
            if (watched[index].isToShow && watched[index].weight >= kFirstWeight)
                shown.firstClear += watched[index].weight;
        } else if (std::ranges::any_of(place.points, under)) {
            shown.under += watched[index].weight;
        }
    }
    return shown;
}

}

namespace {

/// Where the followed point is drawn from the view's middle once the view has scrolled to stand it at the shift: at
/// the shift, unless the map's picture ends first and the view stops at its edge.
engine::Vec2 drawnShift(const Map& map, MapPoint followed, engine::Vec2 shift) {
    const engine::Vec2 middle = engine::Director::viewSize().center();
    const MapPoint aim = followed - (map.screenToMap(middle + shift, true) - map.screenToMap(middle, true));
    return shift + map.mapToScreen(aim) - map.mapToScreen(map.scrolledTo(aim));
}

}

engine::Vec2 shiftToShowClearOf(const std::vector<engine::Rect>& allPanels, const Map& map, MapPoint followed,
                                const std::vector<Watched>& watched, std::optional<double> atViewZoom, Choice choice,
                                std::optional<engine::Vec2> held) {
    if (allPanels.empty() || watched.empty()) return {};
    const std::vector<engine::Rect> panels = outermost(allPanels);
    const auto places = placesOnScreen(map, followed, watched, atViewZoom);
    engine::Vec2 best;
    std::optional<Shown> bestShown;
    const auto length = [](engine::Vec2 shift) { return std::abs(shift.x) + std::abs(shift.y); };
    // At another zoom than the present one, the picture's edges are not known: the view is taken to go anywhere.
    const auto shownWith = [&](engine::Vec2 shift) {
        const engine::Vec2 drawn = atViewZoom ? shift : drawnShift(map, followed, shift);
        return weightShownWith(drawn, places, watched, panels);
    };
    const engine::Vec2 most = mostShift(choice);
    for (double x = -most.x; x <= most.x; x += kShiftStep) {
        for (double y = -most.y; y <= most.y; y += kShiftStep) {
            const engine::Vec2 shift{x, y};
            const Shown shown = shownWith(shift);
            const bool isBetter = !bestShown || shown.isBetterThan(*bestShown, choice) ||
                                  (!bestShown->isBetterThan(shown, choice) && length(shift) < length(best));
            if (isBetter) {
                best = shift;
                bestShown = shown;
            }
        }
    }
    if (held && bestShown && !bestShown->isBetterThan(shownWith(*held), choice)) return *held;
    return best;
}

namespace {

/// Whether the view at the shift held shows clear as much of what weighs most as the view at the shift aimed at, and
/// leaves no more of what the camera weighs under a panel or cut by the view's edge; on a map of one piece, where the
/// camera puts first what it shows, whether it shows as much.
bool showsAsClear(const Map& map, MapPoint followed, const std::vector<Watched>& watched, engine::Vec2 held,
                  engine::Vec2 aimedAt) {
    const std::vector<engine::Rect> panels = outermost(ports::hudArea().parts);
    const auto places = placesOnScreen(map, followed, watched, std::nullopt);
    const Shown atHeld = weightShownWith(drawnShift(map, followed, held), places, watched, panels);
    const Shown atAimed = weightShownWith(drawnShift(map, followed, aimedAt), places, watched, panels);
    if (atHeld.firstClear < atAimed.firstClear) return false;
    return map.top && map.top->rooms ? atHeld.under <= atAimed.under : atHeld.clear >= atAimed.clear;
}

/// How much each thing counts against the others when the camera must choose what to show.
constexpr long kPartyWeight = 1'000'000;
/// What the party walks up to in a fight, or what a fight left.
constexpr long kFightWeight = kFirstWeight;
/// A place of the room that the party walks into: more than all the places that it leaves behind, of which a view
/// holds far fewer than thirty.
constexpr long kAheadWeight = 30;
constexpr long kAroundWeight = 1;

/// The room that a doorway of a room opens into, if it is joined to one.
std::optional<int> roomBeyond(const RoomPlan& rooms, int room, const TileRect& doorway) {
    for (int x = doorway.x - 1; x <= doorway.x + doorway.w; ++x) {
        for (int y = doorway.y - 1; y <= doorway.y + doorway.h; ++y) {
            const std::optional<int> beyond = rooms.roomAt(x, y);
            if (beyond && *beyond != room) return beyond;
        }
    }
    return std::nullopt;
}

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

std::vector<Watched> lookingOut(const Map& map, const RoomPlan& rooms, const Tile& at, const Path& way,
                                const std::vector<Place>& places) {
    const MapPoint party = map.tileToMap(at.x, at.y);
    std::vector<Watched> watched{{{party}, kPartyWeight}};
    const Tile& end = way.empty() ? at : *way.back();
    const std::optional<int> walkedTo = rooms.roomAt(end.x, end.y);
    const LookOut out = way.empty() ? lookOutOfTheLane(rooms, at, places) : LookOut{};
    const std::optional<int> standsIn = rooms.roomAt(at.x, at.y);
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
        const bool isBehind = place.isDoorway && room == standsIn && !out.doorways.empty() &&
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

namespace {

/// The kinds of event that put on a floor something to walk up to, or a way on.
constexpr std::array<std::string_view, 17> kPlaceKinds = {
    "monster", "gather",   "shrine", "chance", "npc",       "eventset", "mooncard_chest", "hero-get", "pet",
    "door",    "teleport", "exit",   "leave",  "leave_tag", "go_map",   "go_next",        "plug"};
/// Of them, those that stay once they have been used.
constexpr std::array<std::string_view, 8> kWaysOn = {"door",      "teleport", "exit",    "leave",
                                                     "leave_tag", "go_map",   "go_next", "plug"};

/// The events of that kind that the party has yet to use, or that stay once used (its ways on).
std::vector<MapEventRef> stillToUse(std::string_view kind) {
    const bool stays = std::ranges::find(kWaysOn, kind) != kWaysOn.end();
    std::vector<MapEventRef> events;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray(kind)) {
        if (!event->actived) continue;
        if (!stays) {
            const auto state = InfoDungeon::getEventInfo(event->index);
            if (state && state->fin == 1) continue;
        }
        events.push_back(event);
    }
    return events;
}

/// The box that the unit is drawn in, around its foot, in the view's pixels; none while it is not drawn.
std::optional<engine::Rect> figureOf(const Map& map, const ClipOnMap& unit) {
    if (!unit.bmp || !unit.isShown()) return std::nullopt;
    const engine::Rect box = unit.bmp->getScreenBox();
    if (box.width <= 0 || box.height <= 0) return std::nullopt;
    return engine::Rect(box.origin() - map.mapToScreen(unit.position()), box.size());
}

/// The standing members of the pack of that event, as they are drawn.
std::vector<Place::Figure> packOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const bool isOfThePack = monster->eventPack && monster->eventPack->eventData.get() == &event;
        if (!isOfThePack || monster->isDead() || monster->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *monster)) figures.push_back({monster->position(), *drawn});
    }
    return figures;
}

/// The characters that the event stands on the map, a shrine, a mine or a chest, as they are drawn, and the rune that
/// floats over a rune stone.
std::vector<Place::Figure> charactersOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->eventData.get() != &event || npc->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *npc)) figures.push_back({npc->position(), *drawn});
        const auto rune = npc->runeItem ? figureOf(map, *npc->runeItem) : std::nullopt;
        if (rune) figures.push_back({npc->runeItem->position(), *rune});
    }
    return figures;
}

/// The pads that the event lays on its tiles, as a way down's circle, as they are drawn, each around its tile's middle.
std::vector<Place::Figure> padsOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (int x = event.x; x < event.x + event.w; ++x) {
        for (int y = event.y; y < event.y + event.h; ++y) {
            const Tile* tile = map.tileAt(x, y);
            const auto drawn = tile ? MapEventManager::tileAssetBox(*tile) : std::nullopt;
            if (!drawn || drawn->width <= 0 || drawn->height <= 0) continue;
            const MapPoint middle = map.tileToMap(x, y);
            figures.push_back({middle, engine::Rect(drawn->origin() - map.mapToScreen(middle), drawn->size())});
        }
    }
    return figures;
}

/// What a player taps on the floor beside the party, a shrine, a mine, a herb or a chest not yet used and the pad of a
/// way down or out, as the stairs that an area's boss leaves open, of which a view with the party in its middle shows a
/// part: each a thing to show by the whole of its picture.
std::vector<Watched> tappedAround(const Map& map, MapPoint party) {
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect around(0, 0, view.width, view.height);
    std::vector<Watched> things;
    for (const std::string_view kind : kPlaceKinds) {
        if (kind == "monster" || kind == "plug" || kind == "door") continue;
        for (const MapEventRef& event : stillToUse(kind)) {
            std::vector<Place::Figure> figures = charactersOf(map, *event);
            std::ranges::move(padsOf(map, *event), std::back_inserter(figures));
            for (const Place::Figure& figure : figures) {
                const engine::Vec2 foot = view.center() + map.mapToScreen(figure.foot) - map.mapToScreen(party);
                const engine::Rect shown = around.intersection({foot + figure.drawn.origin(), figure.drawn.size()});
                if (shown.width > 0 && shown.height > 0) things.push_back({{figure.foot}, 1, true, figure.drawn});
            }
        }
    }
    return things;
}

/// The places of the floor that the party has yet to use, and its ways on; a pack where its members are drawn, what a
/// player taps where its characters are, and a way on where the pad that the party steps on is.
std::vector<Place> placesOfTheFloor(const Map& map) {
    std::vector<Place> places;
    for (const std::string_view kind : kPlaceKinds) {
        for (const MapEventRef& event : stillToUse(kind)) {
            std::vector<Place::Figure> figures = kind == "monster" ? packOf(map, *event) : charactersOf(map, *event);
            if (kind != "monster" && kind != "plug")
                std::ranges::move(padsOf(map, *event), std::back_inserter(figures));
            places.push_back({static_cast<const TileRect&>(*event), kind == "plug", std::move(figures)});
        }
    }
    return places;
}

/// How often, in frames of the map clock, a walking party looks again at what lies ahead.
constexpr int kLookFrames = 10;
/// A monster this near the party, in tiles, is what it walks up to.
constexpr double kNearTiles = 8;

LoopId following;
/// The shift that the camera glides to.
engine::Vec2 aimed;
int sinceLook = kLookFrames;
/// Whether the party walked at the last frame: where it stops, it looks once more from where it stands.
bool wasMoving = false;
/// Whether the camera has framed the party, as after a fight, and takes what it weighs once the view is back on the
/// party as what it has looked at.
bool isSeenToTake = false;
/// What the camera weighed when it last looked: while the party stands, it looks again as soon as that changes. On a
/// run's map of one piece that is anything weighed, as a map object that comes into view; on a floor of rooms only a
/// monster near the party that moves a quarter of a tile, as a boar that roams or a boss that paces its room does.
std::vector<Watched> seen;
constexpr double kMovedTiles = 0.25;

/// How much a figure's box may change and still be the figure seen: a monster that idles is drawn a few pixels taller
/// or shorter from one picture of its loop to the next.
constexpr double kSameBox = 2 * kShiftStep;

/// Whether the camera weighs the things that it weighed before, each where it was and drawn as large, give or take
/// what a figure's loop of pictures changes. How much each counts goes by where the party's last way led, which it lets
/// go of a frame or two after it stops: that is not what the view shows changing.
bool isAsSeen(const Map& map, const std::vector<Watched>& before, const std::vector<Watched>& now,
              bool isWhereOnly = false) {
    const auto isNear = [](double first, double second) { return std::abs(first - second) < kSameBox; };
    const auto isSame = [&](const Watched& was, const Watched& is) {
        if (was.points.size() != is.points.size()) return false;
        if (!isWhereOnly && (was.isToShow != is.isToShow || was.drawn.has_value() != is.drawn.has_value()))
            return false;
        for (std::size_t index = 0; index < was.points.size(); ++index) {
            const MapPoint step = is.points[index] - was.points[index];
            if (std::abs(step.x) + std::abs(step.y) >= kMovedTiles * map.ptPerTile) return false;
        }
        return !was.drawn || isWhereOnly ||
               (isNear(was.drawn->x, is.drawn->x) && isNear(was.drawn->y, is.drawn->y) &&
                isNear(was.drawn->width, is.drawn->width) && isNear(was.drawn->height, is.drawn->height));
    };
    return before.size() == now.size() && std::ranges::equal(before, now, isSame);
}

bool isInView(const Map& map, MapPoint point) {
    const engine::Size view = engine::Director::viewSize();
    return engine::Rect(0, 0, view.width, view.height).contains(map.mapToScreen(point));
}

/// How many pieces of loot a fallen hero counts for: more than a fight leaves on the ground. The player raises the
/// fallen by dragging a feather onto them, and the party fights without them until then; loot is only picked up.
constexpr long kFallenOverLoot = 100;

/// The loot on the ground and the fallen of the map, each watched by the whole box that it is drawn in, or by where it
/// lies while it is not drawn: a piece of loot weighs `lootWeight`, a fallen hero `kFallenOverLoot` times as much.
std::vector<Watched> leftByTheFight(const Map& map, long lootWeight) {
    std::vector<Watched> left;
    const auto add = [&](const ClipOnMap& clip, long weight) {
        Watched& thing = left.emplace_back(Watched{{clip.position()}, weight});
        thing.drawn = figureOf(map, clip);
    };
    for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
        if (clip->map.lock().get() == &map) add(*clip, lootWeight);
    }
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        const auto hero = clip.as<Hero>();
        if (hero && hero->map.lock().get() == &map && hero->battleData.die) add(*hero, lootWeight * kFallenOverLoot);
    }
    return left;
}

/// Whether the room is joined to the others by one doorway alone, as the lair of an area's boss is.
bool isDeadEnd(const RoomPlan& rooms, int room, const std::vector<Place>& places) {
    return std::ranges::count_if(places, [&](const Place& place) {
               const TileRect& area = place.area;
               return place.isDoorway && rooms.roomAt(area.x, area.y) == room && roomBeyond(rooms, room, area);
           }) == 1;
}

/// The rooms that a party at `at` walks up to: the one that it stands in, those that its way goes through, and for a
/// party stopped on a lane those that it looks into.
std::vector<int> roomsAhead(const RoomPlan& rooms, const Tile& at, const Path& way, const std::vector<Place>& places) {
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

/// The map objects of a run's map of one piece that the view shows a part of, with the party in its middle: a shrine,
/// a rune stone, a mine or a chest, as a floor of rooms would have its places.
void addObjectsInView(const Map& map, MapPoint party, std::vector<Watched>& watched) {
    constexpr std::array<std::string_view, 5> kObjects = {"gather", "shrine", "chance", "mooncard_chest", "eventset"};
    const engine::Size view = engine::Director::viewSize();
    const engine::Vec2 middle = view.center() - map.mapToScreen(party);
    for (const std::string_view kind : kObjects) {
        for (const MapEventRef& event : stillToUse(kind)) {
            for (const Place::Figure& figure : charactersOf(map, *event)) {
                const engine::Rect box{middle + map.mapToScreen(figure.foot) + figure.drawn.origin(),
                                       figure.drawn.size()};
                if (box.right() >= 0 && box.top() >= 0 && box.x <= view.width && box.y <= view.height)
                    watched.push_back({{figure.foot}, kAheadWeight, true, figure.drawn});
            }
        }
    }
}

/// What the camera weighs for the party now: the party itself, the monsters near it drawn whole and what a fight left
/// in view, and on a floor of rooms the places that it looks out for; on a run's map of one piece, the map objects in
/// view. Loot left behind, or a hero fallen in a room that the party has left, is nothing to keep framing. A party in a
/// room of one doorway came in by it: a pack near it beyond that doorway, where its way does not lead, is only what
/// lies around, and does not keep the pack of the room, such as the area's boss, under the quick bar.
std::vector<Watched> watchedFor(const Map& map, const Player& party) {
    std::vector<Watched> watched{{{party.position()}, kPartyWeight}};
    const RoomPlan* rooms = map.top && map.top->rooms ? map.top->rooms.get() : nullptr;
    std::optional<std::vector<int>> ahead;
    if (rooms && party.tile) {
        const std::vector<Place> places = placesOfTheFloor(map);
        watched = lookingOut(map, *rooms, *party.tile, party.path, places);
        watched.front().points = {party.position()};
        const std::optional<int> standsIn = rooms->roomAt(party.tile->x, party.tile->y);
        if (standsIn && isDeadEnd(*rooms, *standsIn, places))
            ahead = roomsAhead(*rooms, *party.tile, party.path, places);
    } else if (InfoDungeon::inDungeon()) {
        addObjectsInView(map, party.position(), watched);
    }
    const auto isOfARoomLeft = [&](const Monster& monster) {
        if (!ahead || !monster.eventPack || !monster.eventPack->eventData) return false;
        const MapEvent& pack = *monster.eventPack->eventData;
        const std::optional<int> room = rooms->roomAt(pack.x, pack.y);
        return room && std::ranges::find(*ahead, *room) == ahead->end();
    };
    for (Watched& left : leftByTheFight(map, kFightWeight)) {
        if (isInView(map, left.points.front())) watched.push_back(std::move(left));
    }
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const bool isNear = party.getRange(monster->position()) < kNearTiles * map.ptPerTile;
        if (isNear && !monster->isDead() && monster->map.lock().get() == &map && !isOfARoomLeft(*monster))
            watched.push_back({{monster->position()}, kFightWeight, true, figureOf(map, *monster)});
    }
    return watched;
}

/// Where the camera should stand the party now, for what it weighs: clear of the panels, or in the middle where it
/// weighs nothing else; or the shift held, where that shows as much.
engine::Vec2 aimFor(const Map& map, const Player& party, const std::vector<Watched>& watched,
                    std::optional<engine::Vec2> held = {}) {
    if (watched.size() <= 1) return {};
    const bool isOfRooms = map.top && map.top->rooms;
    const Choice choice = !isOfRooms ? Choice::MostShown : party.moving ? Choice::NoneUnder : Choice::NoneUnderStanding;
    return shiftToShowClearOf(ports::hudArea().parts, map, party.position(), watched, std::nullopt, choice, held);
}

}

void frameAfterFight(Map& map, MapPoint party) {
    std::vector<Watched> watched{{{party}, kPartyWeight}};
    std::ranges::move(leftByTheFight(map, 1), std::back_inserter(watched));
    std::ranges::move(tappedAround(map, party), std::back_inserter(watched));
    aimed = watched.size() > 1 ? shiftToShowClearOf(ports::hudArea().parts, map, party, watched) : engine::Vec2{};
    map.holdView(std::nullopt);
    map.setFrameShift(aimed);
    sinceLook = 0;
    // What the view shows once it is back on the party is what the camera has looked at: it looks again when that
    // changes, as when more loot drops or a monster near wakes.
    seen.clear();
    isSeenToTake = true;
}

namespace {

/// Where the party stands from the middle of the view as it is now.
engine::Vec2 shiftOfTheView(const Map& map, const Player& party) {
    return map.mapToScreen(party.position()) - map.mapToScreen(MapPoint{map.x, map.y});
}

/// Where the walking party is going: the end of its way.
std::optional<MapPoint> goalOf(const Map& map, const Player& party) {
    if (!party.moving || party.path.empty()) return std::nullopt;
    return map.tileToMap(*party.path.back());
}

/// Whether the party walks where the player tapped the map, since it last stood.
bool isSentByATap = false;

/// The boxes that the party's heroes are drawn in, on the screen, the followers' too.
std::vector<engine::Rect> figuresOfTheParty(const Map& map) {
    std::vector<engine::Rect> boxes;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (hero->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *hero))
            boxes.emplace_back(drawn->origin() + map.mapToScreen(hero->position()), drawn->size());
    }
    return boxes;
}

/// Whether the party's heroes are drawn whole clear of the panels, and the leader would be on the next tile of its way
/// and where the party stops, its followers gathered behind it: the view takes a few frames to glide.
bool keepsThePartyClear(const Map& map, const Player& party, MapPoint goal) {
    const engine::Size view = engine::Director::viewSize();
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    const bool isClearNow = std::ranges::all_of(figuresOfTheParty(map),
                                                [&](const engine::Rect& box) { return isClear(box, view, panels); });
    const auto leader = figureOf(map, party);
    if (!isClearNow || !leader) return isClearNow;
    std::vector<MapPoint> ahead{goal};
    if (!party.path.empty()) ahead.push_back(map.tileToMap(*party.path.front()));
    return std::ranges::all_of(ahead, [&](MapPoint at) {
        return isClear(engine::Rect(map.mapToScreen(at) + leader->origin(), leader->size()), view, panels);
    });
}

/// Whether a party that walks a run's map where the player tapped it may leave the view where it is: the view shows
/// the goal clear of the panels, and the party stands no further aside than the camera would lean. In the camp the view
/// follows the party, as the rings and the words of its characters expect, and so it does on a walk that the game
/// leads. What the floor reveals goes by the party and not by the view, so a view that holds changes no fight.
bool mayHoldTheView(const Map& map, const Player& party, std::optional<MapPoint> goal) {
    if (!InfoDungeon::inDungeon() || !isSentByATap) return false;
    const engine::Vec2 still = shiftOfTheView(map, party);
    const engine::Vec2 most = mostShift(map.top && map.top->rooms ? Choice::NoneUnder : Choice::MostShown);
    return goal && isClear(map.mapToScreen(*goal), engine::Director::viewSize(), ports::hudArea().parts) &&
           std::abs(still.x) <= most.x && std::abs(still.y) <= most.y && keepsThePartyClear(map, party, *goal);
}

/// Where the walking party was going when the camera last looked.
std::optional<MapPoint> goalSeen;
/// Whether the camera moved the view at its last frame, and of which map: a glide ends with its map.
bool wasGliding = false;
Weak<Map> glidingOver;

/// Whether the view stands where the camera puts it for the party, rather than where something else has moved it, as
/// a look at what the floor holds or a lesson does: a camera that looks again then would take the view back.
bool isFollowing(const Map& map, const Player& party) {
    const MapPoint middle = map.scrolledTo(map.framed(party.position()));
    const engine::Vec2 away = map.mapToScreen(middle) - map.mapToScreen(MapPoint{map.x, map.y});
    return std::abs(away.x) + std::abs(away.y) < 1;
}

/// The camera forgets what it looked at, as a fight begins or the map is new.
void forget(Map& map) {
    aimed = {};
    sinceLook = kLookFrames;
    wasMoving = false;
    seen.clear();
    goalSeen.reset();
    isSentByATap = false;
    map.holdView(std::nullopt);
}

/// A walking party looks at once where it sets off or is sent elsewhere, and again every few frames. A view that shows
/// the party, where it goes and what the camera weighs clear of the panels does not move as it walks there: a second
/// tap lands where the player aimed it.
void lookWhileWalking(Map& shown, const Player& party) {
    const std::optional<MapPoint> goal = goalOf(shown, party);
    const bool isSentOn = goal != goalSeen;
    goalSeen = goal;
    // A held view lets go, and the camera looks at once, as soon as a hero of the party would go under a panel or past
    // the view's edge, here or where the party stops; what else it weighs the camera looks at every few frames.
    const bool mustLetGo = shown.heldView() && goal && !mayHoldTheView(shown, party, goal);
    if (mustLetGo) shown.holdView(std::nullopt);
    if (!isSentOn && !mustLetGo && ++sinceLook < kLookFrames) return;
    sinceLook = 0;
    seen = watchedFor(shown, party);
    const engine::Vec2 still = shiftOfTheView(shown, party);
    const engine::Vec2 best = aimFor(shown, party, seen);
    const bool isHeld = mayHoldTheView(shown, party, goal) && showsAsClear(shown, party.position(), seen, still, best);
    aimed = isHeld ? still : best;
    const MapPoint middle = shown.heldView().value_or(MapPoint{shown.x, shown.y});
    shown.holdView(isHeld ? std::optional(middle) : std::nullopt);
}

/// A party that stops looks afresh at what lies ahead; one that stands looks again when what the camera weighs
/// changes, and keeps its view while that still shows as much. What goes out of sight as the view moves, as a figure
/// whose tile the view no longer draws or loot past its edge, does not move it back: only what comes into sight or
/// moves does. A lesson's words stand where they were placed, beside what they name and clear of the party: the view
/// that they were placed in holds until they close.
void lookWhileStanding(Map& shown, const Player& party, bool hasStopped) {
    goalSeen.reset();
    // A party that stops after a view held as it walked looks afresh from where the view stands.
    if (shown.heldView()) {
        shown.setFrameShift(shiftOfTheView(shown, party));
        shown.holdView(std::nullopt);
    }
    if (!hasStopped && (!isFollowing(shown, party) || POP_hint::shownBox())) return;
    std::vector<Watched> now = watchedFor(shown, party);
    if (std::exchange(isSeenToTake, false) && !hasStopped) seen = now;
    // On a floor of rooms, which the party walks to see, the monsters near it are looked at again as they move, not
    // what comes into sight.
    const auto nearOnly = [](const std::vector<Watched>& all) {
        std::vector<Watched> near;
        std::ranges::copy_if(all, std::back_inserter(near),
                             [](const Watched& each) { return each.weight >= kFightWeight && each.drawn; });
        return near;
    };
    const bool isOfRooms = shown.top && shown.top->rooms;
    const bool hasChanged =
        isOfRooms ? !isAsSeen(shown, nearOnly(seen), nearOnly(now), true) : !isAsSeen(shown, seen, now);
    if (!hasStopped && !hasChanged) return;
    sinceLook = 0;
    const bool hasLost = !hasStopped && now.size() < seen.size();
    if (!hasLost) aimed = aimFor(shown, party, now, hasStopped ? std::nullopt : std::optional(aimed));
    seen = std::move(now);
}

/// The view goes on to the shift aimed at, or stays where it is held; for a party that stands, it stays too while a
/// lesson's words show.
void glide(Map& shown, const Player& party) {
    if (shown.heldView()) return shown.setFrameShift(shiftOfTheView(shown, party));
    if (!party.moving && POP_hint::shownBox()) return;
    const engine::Vec2 shift = shown.frameShift();
    const engine::Vec2 rest = aimed - shift;
    if (rest.x == 0 && rest.y == 0) return;
    const bool isThere = std::abs(rest.x) + std::abs(rest.y) < 1;
    wasGliding = !isThere;
    shown.setFrameShift(isThere ? aimed : shift + rest * (1 - kSettleShare));
    const MapPoint aim = shown.framed(party.position());
    shown.scrollTo(aim.x, aim.y);
}

}

void followTheWay(Map& map) {
    MapFrameManager::stopLoop(following);
    forget(map);
    notify::safeRegister(&map, Map::kTap, [](MapPoint) { isSentByATap = true; });
    wasGliding = false;
    glidingOver = weakOf(&map);
    // A floor of rooms is framed as the party first walks it; a run's map of one piece is looked at as it opens, for
    // the map objects in view.
    isSeenToTake = map.top && map.top->rooms;
    following = MapFrameManager::startLoop(&map, [weak = weakOf(&map)](const Tick&) {
        wasGliding = false;
        const Ref<Map> shown = weak.lock();
        if (!shown) return MapFrameManager::stopLoop(following);
        const Ref<Player> party = Player::current.lock();
        // A fight frames itself, and what it leaves is framed when it ends.
        if (shown->isBattle()) return forget(*shown);
        if (!party || Unit::focusUnit.lock() != party || party->map.lock() != shown) {
            shown->holdView(std::nullopt);
            return;
        }
        const bool hasStopped = wasMoving && !party->moving;
        wasMoving = party->moving;
        if (hasStopped) isSentByATap = false;
        if (party->moving) {
            lookWhileWalking(*shown, *party);
        } else {
            lookWhileStanding(*shown, *party, hasStopped);
        }
        glide(*shown, *party);
    });
}

bool isGliding() {
    return wasGliding && glidingOver.lock();
}

bool isLookingAway(const Map& map, MapPoint party) {
    // Beyond the lean of a party that stands on a narrow view, by what a party walks before a held view looks again.
    constexpr double kWalkedOn = 64;
    const engine::Vec2 most = mostShift(Choice::NoneUnderStanding) + engine::Vec2{kWalkedOn, kWalkedOn};
    const engine::Vec2 away = map.mapToScreen(party) - map.mapToScreen(MapPoint{map.x, map.y});
    return std::abs(away.x) > most.x || std::abs(away.y) > most.y;
}

}
