#include "world/map/map_framing.h"

#include "engine/director.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_framing_internal.h"
#include "world/map/map_top.h"
#include "world/story/pop_hint.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

// The camera's looks: as the party walks, as it stands, and as a fight ends; and the view held still as it walks.
namespace MapFraming {

using namespace internal;

namespace {

/// Of what is left of a glide, what is left after each frame.
constexpr double kSettleShare = 0.9;
/// How far a glide goes at least in a frame, in the view's pixels: a glide that only took a share of what is left
/// would trail for good behind an aim that moves, as a monster's that paces beside a walking party, and leave it that
/// far under a panel. A step of the shifts that the camera tries: where the aim moves on by one as a figure comes
/// near a panel, the view is there at the next frame.
constexpr double kLeastGlide = kShiftStep;

LoopId following;
/// The shift that the camera glides to.
engine::Vec2 aimed;
/// Whether the party walked at the last frame: where it stops, it looks once more from where it stands.
bool wasMoving = false;
/// Whether the camera has framed the party, as after a fight, and takes what it weighs once the view is back on the
/// party as what it has looked at.
bool isSeenToTake = false;
/// Whether the party stands where its last fight ended, and has not walked since: what a beaten pack leaves there is
/// what the fight left, framed as the fight's end frames it.
bool standsWhereItFought = false;
/// How many of the things that beaten packs leave had appeared when the camera last looked. One appears a moment after
/// its fight was framed, maybe while the view is still on its way back to the party, and is new to the camera then.
std::size_t leftByPacksSeen = 0;
/// What the camera weighed when it last looked: while the party stands, it looks again as soon as that changes. On a
/// run's map of one piece that is anything weighed that moves a quarter of a tile, as a map object that comes into
/// view; on a floor of rooms only a monster near the party, at every step of its way, as a boar that roams or a boss
/// that paces its room; on either, what a beaten pack leaves as it appears.
std::vector<Watched> seen;
/// In the camp, the HUD's panels when the camera last looked at a party that stands: it looks again once they change,
/// as the events' banner shows a moment after a login, over the bard at his post.
std::vector<engine::Rect> panelsSeen;
/// A point of the map: a monster near that moves at all.
constexpr double kMovedAtAll = 1;
/// The view zoom when the camera last looked, and at the last frame. A party that stands looks again once the view has
/// zoomed by more than this and come to rest: at a fishing spot the view zooms in on the party as it steps onto it,
/// and what the camera weighs comes a quarter further from the party on the screen.
double zoomSeen = 1;
double zoomOfTheLastFrame = 1;
constexpr double kZoomedAtAll = 0.01;
/// Where the camera last left the view's middle. A zoom keeps the middle where it stands, and so moves the party in the
/// view off the camera's lean: a view that stands there after the zoom is still the camera's, and leans from where the
/// party now stands in it, as at a fishing spot, whose zoom ends after the party has stopped on its tile by the water.
/// After the camp's arrival zoom a view left off the camera's lean was no longer followed, and looked no more: on a
/// narrow view the bard stayed under the events' banner that showed a moment later.
std::optional<MapPoint> leftAt;

/// How much a figure's box may change and still be the figure seen: a monster that idles is drawn a few pixels taller
/// or shorter from one picture of its loop to the next.
constexpr double kSameBox = 2 * kShiftStep;

/// Whether the HUD's panels stand as they stood, give or take what a bouncing icon or a pulsing dot changes of a box.
bool isAsDrawn(const std::vector<engine::Rect>& panels, const std::vector<engine::Rect>& before) {
    const auto isNear = [](const engine::Rect& one, const engine::Rect& other) {
        return std::abs(one.x - other.x) <= kSameBox && std::abs(one.y - other.y) <= kSameBox &&
               std::abs(one.right() - other.right()) <= kSameBox && std::abs(one.top() - other.top()) <= kSameBox;
    };
    return panels.size() == before.size() && std::ranges::equal(panels, before, isNear);
}

/// Whether the camera weighs the things that it weighed before, each where it was, give or take the points moved given
/// (a quarter of a tile unless given), and drawn as large, give or take what a figure's loop of pictures changes. How
/// much each counts goes by where the party's last way led, which it lets go of a frame or two after it stops: that is
/// not what the view shows changing.
bool isAsSeen(const Map& map, const std::vector<Watched>& before, const std::vector<Watched>& now,
              bool isWhereOnly = false, std::optional<double> movedPoints = {}) {
    const double moved = movedPoints.value_or(kMovedTiles * map.ptPerTile);
    const auto isNear = [](double first, double second) { return std::abs(first - second) < kSameBox; };
    const auto isSame = [&](const Watched& was, const Watched& is) {
        if (was.points.size() != is.points.size()) return false;
        if (!isWhereOnly && (was.isToShow != is.isToShow || was.drawn.has_value() != is.drawn.has_value()))
            return false;
        for (std::size_t index = 0; index < was.points.size(); ++index) {
            const MapPoint step = is.points[index] - was.points[index];
            if (std::abs(step.x) + std::abs(step.y) >= moved) return false;
        }
        return !was.drawn || isWhereOnly ||
               (isNear(was.drawn->x, is.drawn->x) && isNear(was.drawn->y, is.drawn->y) &&
                isNear(was.drawn->width, is.drawn->width) && isNear(was.drawn->height, is.drawn->height));
    };
    return before.size() == now.size() && std::ranges::equal(before, now, isSame);
}

/// Where the camera should stand the party now, for what it weighs: clear of the panels, or in the middle where it
/// weighs nothing else; or the shift held, where that shows as much.
engine::Vec2 aimFor(const Map& map, const Player& party, const std::vector<Watched>& watched,
                    std::optional<engine::Vec2> held = {});

/// How far a party that stands in the camp may stand off the view's middle: further where it stops far before the way
/// down, to show the whole gate and its keeper.
Choice standingInTheCamp(const Map& map, const Player& party) {
    return isFarBeforeTheWayDown(map, party) ? Choice::MostShownStandingFarBeforeTheWayDown
                                             : Choice::MostShownStandingInTheCamp;
}

/// In the camp, where the party stands, the characters in sight away from it are brought out from under the panels only
/// by a lean that shows the rest as well as the lean without them, and stands the party no further off the middle
/// than that lean or a walking party's reach: the keepers at their posts, weighed with the party's own lean of up to
/// the gate's arch, pressed a party beside the lucky stall near the view's foot, and its way on under the quick bar.
engine::Vec2 aimInTheCamp(const Map& map, const Player& party, const std::vector<Watched>& watched,
                          std::optional<engine::Vec2> held) {
    const std::vector<engine::Rect> panels = ports::hudArea(HudArea::Only::Drawn).drawn;
    const auto isInSight = [](const Watched& each) { return each.weight < kAheadWeight; };
    std::vector<Watched> rest;
    std::ranges::copy_if(watched, std::back_inserter(rest), [&](const Watched& each) { return !isInSight(each); });
    const engine::Vec2 without = aimFor(map, party, rest, held);
    if (rest.size() == watched.size()) return without;
    const auto keepsToTheReach = [&](engine::Vec2 shift) {
        return std::abs(shift.x) <= std::max(kMostShift.x, std::abs(without.x)) &&
               std::abs(shift.y) <= std::max(kMostShift.y, std::abs(without.y)) &&
               showsAsMuch(map, party.position(), rest, shift, without, standingInTheCamp(map, party));
    };
    for (const Choice choice : {standingInTheCamp(map, party), Choice::MostShown}) {
        const engine::Vec2 with =
            shiftToShowClearOf(panels, map, party.position(), watched, std::nullopt, choice, held);
        if (keepsToTheReach(with)) return with;
    }
    return without;
}

engine::Vec2 aimFor(const Map& map, const Player& party, const std::vector<Watched>& watched,
                    std::optional<engine::Vec2> held) {
    if (watched.size() <= 1) return {};
    const bool isOfRooms = map.top && map.top->rooms;
    const bool stands = !party.moving;
    // A party that walks up to the camp's gate from beside it is framed as one that stops there: the gate is where
    // it goes. Between stops that showed it whole, the arch went under the counters as the party walked. One that
    // walks away from it is not: the view that kept the arch whole held it at the view's foot, short of a tap ahead.
    const bool isInTheCamp = !isOfRooms && InfoDungeon::isCamp() && (stands || walksUpToTheWayDown(map, party));
    if (isInTheCamp && std::ranges::any_of(watched, [](const Watched& each) { return each.weight < kAheadWeight; }))
        return aimInTheCamp(map, party, watched, held);
    const bool isBeforeIt = isOfRooms && stands && isBeforeAPack(watched);
    const Choice choice = isBeforeIt    ? Choice::NoneUnderStandingBeforeAPack
                          : isOfRooms   ? (stands ? Choice::NoneUnderStanding : Choice::NoneUnder)
                          : isInTheCamp ? standingInTheCamp(map, party)
                                        : Choice::MostShown;
    return shiftToShowClearOf(ports::hudArea(HudArea::Only::Drawn).drawn, map, party.position(), watched, std::nullopt,
                              choice, held);
}

/// What the way on of a party that stands weighs where the camera keeps it in reach of a tap: more than all that the
/// party taps around it, and less than what weighs first.
constexpr long kWayOnWeight = kFirstWeight - 1;

/// Where the camera stands a party that stands on a floor of rooms, for what it weighs, keeping its way on in reach of
/// a tap: what it taps behind it, away from its way on, is kept in sight only as far as a tile of the way on stays
/// clear of the panels. Where the lean for all that it weighs leaves none clear, the way on is weighed too, over what
/// the party taps; where that still leaves none clear, the party is stood as though nothing lay behind it, where that
/// shows one. At 1136 and 1280 wide, a chest, an ore and a drop of life that the Boar Wood's last pack left behind a
/// party that had beaten it stood the party by the quick bar with each tile of its way on under the quick bar or the
/// right-hand column.
engine::Vec2 aimKeepingTheWayOn(Map& map, const Player& party, const std::vector<Watched>& watched,
                                std::optional<engine::Vec2> held) {
    const engine::Vec2 aim = aimFor(map, party, watched, held);
    const auto isBehind = [](const Watched& each) { return each.isBehindTheWayOn; };
    if (party.moving || !party.tile || !map.top || !map.top->rooms || std::ranges::none_of(watched, isBehind))
        return aim;
    std::optional<Watched> wayOn = wayOnOf(map, *map.top->rooms, party.tile, placesOfTheFloor(map));
    if (!wayOn || isShownClear(map, party.position(), *wayOn, aim)) return aim;
    wayOn->weight = kWayOnWeight;
    std::vector<Watched> withIt = watched;
    withIt.push_back(*wayOn);
    const engine::Vec2 toIt = aimFor(map, party, withIt, held);
    if (isShownClear(map, party.position(), *wayOn, toIt)) return toIt;
    std::vector<Watched> ahead;
    std::ranges::copy_if(watched, std::back_inserter(ahead), [&](const Watched& each) { return !isBehind(each); });
    const engine::Vec2 without = aimFor(map, party, ahead, held);
    return isShownClear(map, party.position(), *wayOn, without) ? without : aim;
}

/// Where the camera stands a party that stands outside a fight: leaned toward a pack in sight beyond the monsters near
/// only where that brings each of its monsters clear of the panels, and else as though the pack were not in sight. At
/// 960 wide, as a boar of the next room's pack strolled into sight of a party that stood by an ore, the view slid to
/// it with the boar still under the Map button, and the ore's Mine button moved from under the player's tap.
engine::Vec2 aimWhileStanding(Map& map, const Player& party, const std::vector<Watched>& watched,
                              std::optional<engine::Vec2> held) {
    const engine::Vec2 aim = aimKeepingTheWayOn(map, party, watched, held);
    const auto isLeftUnder = [&](const Watched& each) {
        return each.isOfAPackFurther && each.isToShow && !isShownClear(map, party.position(), each, aim);
    };
    if (party.moving || std::ranges::none_of(watched, isLeftUnder)) return aim;
    return aimKeepingTheWayOn(map, party, whatToSee(map, party.position(), Moment::Outside, &party, false), held);
}

/// Where the camera stands a party that has ended a fight, for what it weighs; or the shift held, where that shows as
/// much. On a floor of rooms it leans to bring in the room's doorway on toward the way out too, where that leaves the
/// party in the middle third of the view and shows as much clear of what the fight left: the player who has beaten a
/// room's pack looks for where the way goes on. Where that leaves the doorway under a panel, and standing the party a
/// fifth of the view's height off the middle brings it clear, the party stands so: at 640 px high the doorway on from
/// the forge's crossing lay under the quick bar, out of a tap's reach.
engine::Vec2 aimAfterAFight(const Map& map, MapPoint party, const std::vector<Watched>& watched,
                            std::optional<engine::Vec2> held = {}) {
    if (watched.size() <= 1) return {};
    const std::vector<engine::Rect> panels = ports::hudArea(HudArea::Only::Drawn).drawn;
    const engine::Vec2 aim =
        shiftToShowClearOf(panels, map, party, watched, std::nullopt, Choice::MostShownAfterAFight, held);
    const Ref<Tile> stands = map.top && map.top->rooms ? map.mapToTile(party) : nullptr;
    const std::optional<Watched> onward = stands ? doorwayOnward(map, *map.top->rooms, *stands, 1) : std::nullopt;
    if (!onward) return aim;
    std::vector<Watched> withIt = watched;
    withIt.push_back(*onward);
    engine::Vec2 toIt =
        shiftToShowClearOf(panels, map, party, withIt, std::nullopt, Choice::MostShownAfterAFightMidView, held);
    if (!isShownClear(map, party, *onward, toIt)) {
        const engine::Vec2 further = shiftToShowClearOf(panels, map, party, withIt, std::nullopt,
                                                        Choice::MostShownAfterAFightTowardTheWayOn, held);
        if (isShownClear(map, party, *onward, further)) toIt = further;
    }
    return showsAsMuch(map, party, watched, toIt, aim, Choice::MostShownAfterAFight) ? toIt : aim;
}

}

void frameAfterFight(Map& map, MapPoint party) {
    aimed = aimAfterAFight(map, party, whatToSee(map, party, Moment::FightEnded));
    zoomSeen = map.viewZoom;
    map.holdView(std::nullopt);
    map.setFrameShift(aimed);
    // What the view shows once it is back on the party is what the camera has looked at: it looks again when that
    // changes, as when more loot drops or the chest that the pack leaves appears, until the party walks on.
    seen.clear();
    isSeenToTake = true;
    standsWhereItFought = true;
    leftByPacksSeen = leftByPacks(map);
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
    const std::vector<engine::Rect> panels = ports::hudArea(HudArea::Only::Drawn).drawn;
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
    return goal &&
           isClear(map.mapToScreen(*goal), engine::Director::viewSize(), ports::hudArea(HudArea::Only::Drawn).drawn) &&
           std::abs(still.x) <= most.x && std::abs(still.y) <= most.y && keepsThePartyClear(map, party, *goal);
}

/// Where the walking party was going when the camera last looked.
std::optional<MapPoint> goalSeen;
/// Whether the camera moved the view at its last frame, and of which map: a glide ends with its map.
bool wasGliding = false;
Weak<Map> glidingOver;
/// Whether the camera held the view at its last frame for a lesson's words, with a glide still to go.
bool wasHeldForWords = false;

/// Whether the view's middle stands within a pixel of that point.
bool standsAt(const Map& map, MapPoint middle) {
    const engine::Vec2 away = map.mapToScreen(middle) - map.mapToScreen(MapPoint{map.x, map.y});
    return std::abs(away.x) + std::abs(away.y) < 1;
}

/// Whether the view stands where the camera puts it for the party, rather than where something else has moved it, as
/// a look at what the floor holds or a lesson does: a camera that looks again then would take the view back.
bool isFollowing(const Map& map, const Player& party) {
    return standsAt(map, map.scrolledTo(map.framed(party.position())));
}

/// The camera forgets what it looked at, as a fight begins or the map is new.
void forget(Map& map) {
    aimed = {};
    zoomSeen = map.viewZoom;
    leftAt.reset();
    wasMoving = false;
    standsWhereItFought = false;
    seen.clear();
    goalSeen.reset();
    isSentByATap = false;
    map.holdView(std::nullopt);
}

/// A walking party looks at every frame, as what it walks past moves across the view, and keeps its aim while that
/// shows as much; where it sets off or is sent elsewhere, it looks afresh. A view that shows the party, where it goes
/// and what the camera weighs clear of the panels does not move as it walks there: a second tap lands where the player
/// aimed it.
void lookWhileWalking(Map& shown, const Player& party) {
    const std::optional<MapPoint> goal = goalOf(shown, party);
    const bool isSentOn = goal != goalSeen;
    goalSeen = goal;
    // A held view lets go as soon as a hero of the party would go under a panel or past the view's edge, here or where
    // the party stops.
    if (shown.heldView() && goal && !mayHoldTheView(shown, party, goal)) shown.holdView(std::nullopt);
    seen = whatToSee(shown, party.position(), Moment::Outside, &party);
    zoomSeen = shown.viewZoom;
    leftByPacksSeen = leftByPacks(shown);
    const engine::Vec2 still = shiftOfTheView(shown, party);
    const engine::Vec2 best = aimFor(shown, party, seen, isSentOn ? std::nullopt : std::optional(aimed));
    const bool isHeld =
        mayHoldTheView(shown, party, goal) && showsAsClear(shown, party.position(), seen, still, best, false);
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
    const bool isZoomAtRest = std::exchange(zoomOfTheLastFrame, shown.viewZoom) == shown.viewZoom;
    const bool hasZoomed = isZoomAtRest && std::abs(shown.viewZoom - zoomSeen) > kZoomedAtAll;
    if (hasZoomed && leftAt && standsAt(shown, *leftAt)) shown.setFrameShift(shiftOfTheView(shown, party));
    if (!hasStopped && (!isFollowing(shown, party) || POP_hint::shownBox())) return;
    // A party that has not walked since its fight is framed as the fight's end frames it, as its followers come back
    // and the chest that the pack leaves appears: a look at the whole room, as a party that stops on a lane takes,
    // leaned to show what lies on its far side and pressed the party into a corner of the view.
    const Moment moment = standsWhereItFought ? Moment::FightEnded : Moment::Outside;
    std::vector<Watched> now = whatToSee(shown, party.position(), moment, &party);
    if (std::exchange(isSeenToTake, false) && !hasStopped) seen = now;
    const std::size_t leftByPacksNow = leftByPacks(shown);
    const bool hasAppeared = leftByPacksNow > std::exchange(leftByPacksSeen, leftByPacksNow);
    // On a floor of rooms, which the party walks to see, the monsters near it are looked at again as they move, not
    // what comes into sight or moves beyond them, as a pack further off: by an ore with its ring open, the view slid
    // as a boar of another room's pack strolled by, and the ring's button moved from under the player's tap.
    const auto nearOnly = [](const std::vector<Watched>& all) {
        std::vector<Watched> near;
        std::ranges::copy_if(all, std::back_inserter(near), [](const Watched& each) {
            return each.weight >= kFightWeight && each.drawn && (!each.isOfAPackFurther || each.isOfAPackBeside);
        });
        return near;
    };
    const bool isOfRooms = shown.top && shown.top->rooms;
    std::vector<engine::Rect> panels;
    if (InfoDungeon::isCamp()) panels = ports::hudArea(HudArea::Only::Parts).parts;
    const bool havePanelsChanged = !isAsDrawn(panels, panelsSeen);
    if (havePanelsChanged) panelsSeen = panels;
    const bool hasChanged = isOfRooms ? !isAsSeen(shown, nearOnly(seen), nearOnly(now), true, kMovedAtAll)
                                      : !isAsSeen(shown, seen, now) || havePanelsChanged;
    if (!hasStopped && !hasChanged && !hasAppeared && !hasZoomed) return;
    const bool hasLost = !hasStopped && now.size() < seen.size();
    const std::optional<engine::Vec2> held = hasStopped ? std::nullopt : std::optional(aimed);
    zoomSeen = shown.viewZoom;
    if (!hasLost || hasAppeared)
        aimed = standsWhereItFought ? aimAfterAFight(shown, party.position(), now, held)
                                    : aimWhileStanding(shown, party, now, held);
    seen = std::move(now);
}

/// The view goes on to the shift aimed at, or stays where it is held; for a party that stands, it stays too while a
/// lesson's words show.
void glide(Map& shown, const Player& party) {
    if (shown.heldView()) return shown.setFrameShift(shiftOfTheView(shown, party));
    const engine::Vec2 shift = shown.frameShift();
    const engine::Vec2 rest = aimed - shift;
    const double left = std::hypot(rest.x, rest.y);
    const bool isThere = left <= kLeastGlide;
    if (!party.moving && POP_hint::shownBox()) {
        wasHeldForWords = !isThere;
        return;
    }
    if (rest.x == 0 && rest.y == 0) return;
    wasGliding = !isThere;
    // A glide goes a share of what is left, and further where that would leave under a panel what the aim shows
    // clear, as a monster that the party walks past, which moves across the view as the view follows the party.
    double share = std::max(left * (1 - kSettleShare), kLeastGlide) / left;
    while (!isThere && share < 1 &&
           !showsAsClear(shown, party.position(), seen, shift + rest * share, aimed, !party.moving))
        share = std::min(1.0, share + 1 - kSettleShare);
    shown.setFrameShift(isThere ? aimed : shift + rest * share);
    const MapPoint aim = shown.framed(party.position());
    shown.scrollTo(aim.x, aim.y);
    leftAt = MapPoint{shown.x, shown.y};
}

}

void followTheWay(Map& map) {
    MapFrameManager::stopLoop(following);
    forget(map);
    notify::safeRegister(&map, Map::kTap, [](MapPoint) { isSentByATap = true; });
    wasGliding = false;
    wasHeldForWords = false;
    glidingOver = weakOf(&map);
    // A floor of rooms is framed as the party first walks it; a run's map of one piece is looked at as it opens, for
    // the map objects in view.
    isSeenToTake = map.top && map.top->rooms;
    following = MapFrameManager::startLoop(&map, [weak = weakOf(&map)](const Tick&) {
        wasGliding = false;
        wasHeldForWords = false;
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
        if (party->moving) standsWhereItFought = false;
        if (hasStopped) isSentByATap = false;
        if (party->moving) {
            lookWhileWalking(*shown, *party);
        } else {
            lookWhileStanding(*shown, *party, hasStopped);
        }
        glide(*shown, *party);
    });
}

namespace {

/// Whether the party stands and something that a beaten pack leaves has appeared since the camera last looked: the
/// camera looks again once the view stands where it puts the party and no lesson's words hold it, and the view may
/// glide on from there.
bool hasAppearedUnseen(const Map& map) {
    const Ref<Player> party = Player::current.lock();
    if (!party || party->moving || Unit::focusUnit.lock() != party || party->map.lock().get() != &map || map.isBattle())
        return false;
    return leftByPacks(map) > leftByPacksSeen;
}

}

bool isHeldForWords() {
    const Ref<Map> map = glidingOver.lock();
    if (!map) return false;
    return wasHeldForWords || (POP_hint::shownBox() && hasAppearedUnseen(*map));
}

bool isGliding() {
    const Ref<Map> map = glidingOver.lock();
    if (!map) return false;
    if (wasGliding) return true;
    // A party that has stopped since the camera last looked is looked at afresh at the camera's next frame, and so is
    // one that stands where a beaten pack has left something since: the view may glide on from there, and what waits
    // for the view to stand still waits for that look too.
    if (!hasAppearedUnseen(*map) || POP_hint::shownBox()) {
        const Ref<Player> party = Player::current.lock();
        return wasMoving && party && !party->moving && Unit::focusUnit.lock() == party && party->map.lock() == map &&
               !map->isBattle();
    }
    return wasMoving || isFollowing(*map, *Player::current.lock());
}

}
