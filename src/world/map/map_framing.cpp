#include "world/map/map_framing.h"

#include "engine/director.h"
#include "runtime/ports/hud.h"
#include "world/map/map.h"
#include "world/map/map_framing_internal.h"
#include "world/map/map_top.h"

#include <algorithm>
#include <cmath>

// The lean: of the shifts of the followed point from the view's middle, the one that shows best what is watched.
namespace MapFraming {

namespace internal {

namespace {

constexpr double kWideView = kGamesWidth;
/// How far up or down a party that stands in the camp may stand in the view: as far as brings the gate's arch, the
/// tallest of the camp's buildings, whole below the counters along the top from beside its keeper, or from three tiles
/// in front of it where no ring opens yet; and so may a party that walks up to the gate from six tiles or nearer,
/// where the gate is where it goes. Elsewhere, and as it walks, the party stands no further off the middle than on a
/// run's map, so that the view shows where it goes.
constexpr engine::Vec2 kStandingInTheCamp{kMostShift.x, 260};
/// How far up or down a party that stands on the camp's way five or six tiles before the gate may stand: where the
/// counters take two rows along the top, on a view 960 px wide, five tiles before it the arch stood under them.
constexpr engine::Vec2 kStandingFarBeforeTheWayDown{kMostShift.x, 280};

/// How much further up or down a party that stands on a floor of rooms may stand in the view: a figure as tall as the
/// area's boss, in the room below the doorway that the party stops in, comes up whole above the quick bar. Whole steps,
/// so that the shifts tried for a walking party are tried too.
constexpr double kStandingLift = 2 * kShiftStep;

/// How much further a party that stands before a pack in sight may stand from the view's middle: at 960 wide a view
/// that stood the party as far up and aside as elsewhere left the boars of the Boar Wood's first pack on the mana bar,
/// the party whole in the view's top left. The party and the pack, which weigh first, keep the party in the view.
constexpr engine::Vec2 kBeforeAPackReach{6 * kShiftStep, 12 * kShiftStep};

/// A watched thing keeps this far inside the view's edges and off the panels: it is drawn around its point.
constexpr double kRoomAround = 24;
/// A figure keeps this far inside the view's edges and off the panels, where its whole box is known.
constexpr double kFigureRoom = 4;

bool overlaps(const engine::Rect& first, const engine::Rect& second, double room) {
    return first.x < second.right() + room && first.right() > second.x - room && first.y < second.top() + room &&
           first.top() > second.y - room;
}

}

/// The panels keep their size on a narrower view, and come nearer its middle by half of what it lacks: a party that
/// walks may stand that much further aside to show what lies beside them.
engine::Vec2 mostShift(Choice choice) {
    if (choice == Choice::MostShown) return kMostShift;
    if (choice == Choice::MostShownStandingInTheCamp) return kStandingInTheCamp;
    if (choice == Choice::MostShownStandingFarBeforeTheWayDown) return kStandingFarBeforeTheWayDown;
    if (choice == Choice::MostShownAfterAFight) return {kMostShift.x, kMostShift.x};
    if (choice == Choice::MostShownAfterAFightMidView || choice == Choice::MostShownAfterAFightTowardTheWayOn) {
        const engine::Size view = engine::Director::viewSize();
        const auto part = [](double side, double parts) { return std::floor(side / parts / kShiftStep) * kShiftStep; };
        const double upOrDown = choice == Choice::MostShownAfterAFightMidView ? 6 : 5;
        return {std::min(kMostShift.x, part(view.width, 6)), std::min(kMostShift.x, part(view.height, upOrDown))};
    }
    const double width = engine::Director::viewSize().width;
    const bool stands = choice == Choice::NoneUnderStanding || choice == Choice::NoneUnderStandingBeforeAPack;
    const bool isBeforeAPack = choice == Choice::NoneUnderStandingBeforeAPack;
    const engine::Vec2 further = isBeforeAPack ? kBeforeAPackReach : engine::Vec2{};
    // Before a pack in sight, the party may stand as near the left edge of a wider view as of the game's own: the
    // right-hand column keeps to the view's right edge, and a pack beside it stands that much further off.
    const double wider = isBeforeAPack ? std::floor(std::max(0.0, width - kWideView) / 2 / kShiftStep) * kShiftStep : 0;
    return {kMostShift.x + std::max(0.0, kWideView - width) / 2 + further.x + wider,
            kMostShift.y + (stands ? kStandingLift : 0) + further.y};
}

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

bool isClear(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels) {
    if (box.x < kFigureRoom || box.y < kFigureRoom || box.right() > view.width - kFigureRoom ||
        box.top() > view.height - kFigureRoom) {
        return false;
    }
    return std::ranges::none_of(panels, [&](const engine::Rect& panel) { return overlaps(box, panel, kFigureRoom); });
}

}

using namespace internal;

namespace {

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

/// Whether a part of the box that the view shows lies under a panel, or is cut by the view's edge: either way a player
/// sees it and cannot tap it whole.
bool isUnder(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels) {
    const engine::Rect shown = box.intersection({0, 0, view.width, view.height});
    if (shown.width <= 0 || shown.height <= 0) return false;
    if (shown.width < box.width || shown.height < box.height) return true;
    return std::ranges::any_of(panels, [&](const engine::Rect& panel) { return overlaps(shown, panel, kFigureRoom); });
}

/// A figure's box holds the largest picture that its loops and turns draw, which is a fifth wider or taller than the
/// next: of a box of which no more than this share across or up lies in the view, the view shows next to nothing.
constexpr double kHardlyShownShare = 1.0 / 8;

/// Whether the view shows no more of the box than that share across or up.
bool isHardlyShown(const engine::Rect& box, engine::Size view) {
    const engine::Rect shown = box.intersection({0, 0, view.width, view.height});
    return shown.width <= box.width * kHardlyShownShare || shown.height <= box.height * kHardlyShownShare;
}

/// Whether the point lies in the view, under a panel.
bool isUnder(engine::Vec2 at, engine::Size view, const std::vector<engine::Rect>& panels) {
    if (at.x < 0 || at.y < 0 || at.x > view.width || at.y > view.height) return false;
    return std::ranges::any_of(panels, [&](const engine::Rect& panel) {
        return at.x > panel.x - kRoomAround && at.x < panel.right() + kRoomAround && at.y > panel.y - kRoomAround &&
               at.y < panel.top() + kRoomAround;
    });
}

/// How much of the box, in square pixels, lies past the view's edges or under the panels, each panel counted alone.
long areaUnder(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels) {
    const auto area = [](const engine::Rect& rect) { return std::max(0.0, rect.width) * std::max(0.0, rect.height); };
    double hidden = area(box) - area(box.intersection({0, 0, view.width, view.height}));
    for (const engine::Rect& panel : panels) hidden += area(box.intersection(panel));
    return std::lround(hidden);
}

/// How near the box comes to the view's edges or a panel, in the view's pixels: less than none where it reaches past
/// an edge or over a panel.
double roomAround(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels) {
    // Folded a pair at a time, as the lists' own would: their shared copies are unoptimised in the checked build.
    double room = std::min(std::min(std::min(box.x, box.y), view.width - box.right()), view.height - box.top());
    for (const engine::Rect& panel : panels) {
        const double apart = std::max(
            std::max(std::max(panel.x - box.right(), box.x - panel.right()), panel.y - box.top()), box.y - panel.top());
        room = std::min(room, apart);
    }
    return room;
}

/// Adds to the tally by how much the box of the watched thing lacks the room that it keeps.
void weighTheRoom(Shown& shown, const Watched& thing, const engine::Rect& box, engine::Size view,
                  const std::vector<engine::Rect>& panels) {
    const double room = roomAround(box, view, panels);
    const auto lackingOf = [&](double asked) { return static_cast<long>(std::ceil(std::max(0.0, asked - room))); };
    const long lacking = lackingOf(thing.room);
    const long leastLacking = lackingOf(thing.room * (1 - kRoomGivenToAPack));
    const long marginLacking = lackingOf(std::min(thing.room, view.height * kPartysMarginShare));
    switch (thing.roomOf) {
    case Watched::RoomOf::TheParty:
        shown.roomLacking += lacking;
        shown.leastRoomLacking += leastLacking;
        shown.marginLacking += marginLacking;
        break;
    case Watched::RoomOf::AStandingFollower:
        shown.roomLackingAfterThePlaces += lacking;
        shown.leastRoomLackingAfterThePlaces += leastLacking;
        shown.followersMarginLacking += marginLacking;
        break;
    case Watched::RoomOf::APack:
        if (isClear(box, view, panels)) shown.packsRoomLacking += lacking;
        break;
    }
}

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
        const Watched& thing = watched[index];
        const bool isFirst = thing.weight >= kFirstWeight;
        const bool isKept = !isFirst && thing.isToShow && thing.weight >= kKeptInViewWeight;
        if (std::ranges::any_of(place.points, clear)) {
            if (thing.isToShow) shown.clear += thing.weight;
            if (thing.isToShow && isFirst) shown.firstClear += thing.weight;
        } else if (std::ranges::any_of(place.points, under)) {
            shown.under += thing.weight;
            if (isFirst) shown.firstHidden += thing.weight;
            if (isKept) shown.keptHidden += thing.weight;
            if (isFirst && thing.isToShow && place.drawn && !place.points.empty()) {
                const engine::Rect box = place.boxAt(place.points.front(), shift);
                shown.firstUnderArea += areaUnder(box, view, panels);
                if (isHardlyShown(box, view)) shown.firstPushedOut += thing.weight;
            }
        } else if (thing.isToShow && thing.weight >= kKeptInViewWeight) {
            shown.pushedOut += thing.weight;
            if (isFirst) shown.firstHidden += thing.weight;
            if (isFirst) shown.firstPushedOut += thing.weight;
            if (isKept) shown.keptHidden += thing.weight;
        }
        if (thing.room > 0 && place.drawn && !place.points.empty())
            weighTheRoom(shown, thing, place.boxAt(place.points.front(), shift), view, panels);
    }
    return shown;
}

/// Where the followed point is drawn from the view's middle once the view has scrolled to stand it at the shift: at
/// the shift, unless the map's picture ends first and the view stops at its edge.
engine::Vec2 drawnShift(const Map& map, MapPoint followed, engine::Vec2 shift) {
    const engine::Vec2 middle = engine::Director::viewSize().center();
    const MapPoint aim = followed - (map.screenToMap(middle + shift, true) - map.screenToMap(middle, true));
    return shift + map.mapToScreen(aim) - map.mapToScreen(map.scrolledTo(aim));
}

}

engine::Vec2 shiftToShow(const Map& map, MapPoint followed, const std::vector<MapPoint>& watched,
                         std::optional<double> atViewZoom) {
    std::vector<Watched> each;
    for (const MapPoint point : watched) each.push_back({{point}});
    return shiftToShowClearOf(ports::hudArea(HudArea::Only::Drawn).drawn, map, followed, each, atViewZoom);
}

engine::Vec2 shiftToShowClearOf(const std::vector<engine::Rect>& allPanels, const Map& map, MapPoint followed,
                                const std::vector<Watched>& watched, std::optional<double> atViewZoom, Choice choice,
                                std::optional<engine::Vec2> held) {
    if (allPanels.empty() || watched.empty()) return {};
    const std::vector<engine::Rect> panels = outermost(allPanels);
    const auto places = placesOnScreen(map, followed, watched, atViewZoom);
    const std::span<const Criterion> ranking = rankingOf(choice);
    const auto isBetter = [&](const Shown& first, const Shown& second) {
        return ranksAbove(first, second, ranking) != nullptr;
    };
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
            if (!bestShown || isBetter(shown, *bestShown) ||
                (!isBetter(*bestShown, shown) && length(shift) < length(best))) {
                best = shift;
                bestShown = shown;
            }
        }
    }
    if (held && bestShown && !isBetter(*bestShown, shownWith(*held))) return *held;
    return best;
}

bool internal::showsAsClear(const Map& map, MapPoint followed, const std::vector<Watched>& watched, engine::Vec2 held,
                            engine::Vec2 aimedAt, bool stands) {
    const std::vector<engine::Rect> panels = outermost(ports::hudArea(HudArea::Only::Drawn).drawn);
    const auto places = placesOnScreen(map, followed, watched, std::nullopt);
    const Shown atHeld = weightShownWith(drawnShift(map, followed, held), places, watched, panels);
    const Shown atAimed = weightShownWith(drawnShift(map, followed, aimedAt), places, watched, panels);
    return keepsAll(atHeld, atAimed, keptByAHeldView(map.top && map.top->rooms, stands, isBeforeAPack(watched)));
}

bool internal::showsAsMuch(const Map& map, MapPoint followed, const std::vector<Watched>& watched, engine::Vec2 shift,
                           engine::Vec2 than, Choice choice) {
    const std::vector<engine::Rect> panels = outermost(ports::hudArea(HudArea::Only::Drawn).drawn);
    const auto places = placesOnScreen(map, followed, watched, std::nullopt);
    const Shown atShift = weightShownWith(drawnShift(map, followed, shift), places, watched, panels);
    const Shown atThan = weightShownWith(drawnShift(map, followed, than), places, watched, panels);
    return ranksAbove(atThan, atShift, rankingOf(choice)) == nullptr;
}

bool internal::isShownClear(const Map& map, MapPoint followed, const Watched& thing, engine::Vec2 shift) {
    const std::vector<engine::Rect> panels = outermost(ports::hudArea(HudArea::Only::Drawn).drawn);
    const std::vector<Watched> alone{thing};
    const auto places = placesOnScreen(map, followed, alone, std::nullopt);
    return weightShownWith(drawnShift(map, followed, shift), places, alone, panels).clear > 0;
}

bool isLookingAway(const Map& map, MapPoint party) {
    // Beyond the lean of a party that stands before a pack, by what a party walks before a held view looks again.
    constexpr double kWalkedOn = 64;
    const engine::Vec2 most = mostShift(Choice::NoneUnderStandingBeforeAPack) + engine::Vec2{kWalkedOn, kWalkedOn};
    const engine::Vec2 away = map.mapToScreen(party) - map.mapToScreen(MapPoint{map.x, map.y});
    return std::abs(away.x) > most.x || std::abs(away.y) > most.y;
}

}
