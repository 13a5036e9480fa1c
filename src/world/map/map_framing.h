#pragma once

#include "engine/geometry.h"
#include "rules/tile_pos.h"
#include "world/map/map_point.h"
#include "world/map/path_options.h"

#include <optional>
#include <vector>

class Map;
class Tile;
struct RoomPlan;

/// Where the camera stands the party so that what a player must tap or watch is not under the HUD's panels.
namespace MapFraming {

/// The shortest shift of the followed point from the view's middle, at the view zoom given or the present one, that
/// shows every watched point inside the view and clear of the HUD's panels; where none shows all of them, the shortest
/// of those that show the most.
engine::Vec2 shiftToShow(const Map& map, MapPoint followed, const std::vector<MapPoint>& watched,
                         std::optional<double> atViewZoom = {});
/// A thing to show, which shows where any of its points does, and how much it counts against the others. One that is
/// not to show is only kept from under the panels.
struct Watched {
    std::vector<MapPoint> points;
    long weight = 1;
    bool isToShow = true;
    /// What stands there and is drawn, as a pack of monsters: the box that it is drawn in, around each point, in the
    /// view's pixels at the present view zoom. It shows where a whole box does, and lies under a panel where a part of
    /// it in the view does. Without a box, a thing shows by its points.
    std::optional<engine::Rect> drawn;
    /// How far its box keeps from the view's edges and the panels where a lean can keep it so, in the view's pixels at
    /// the present view zoom: the leader's figure, which a lean must not press against an edge or a panel. None for
    /// the rest.
    double room = 0;
    /// Whose room that is, which tells where it comes among what the camera puts first.
    enum class RoomOf {
        /// The leader's, or a hero's of a walking party.
        TheParty,
        /// A follower's where the party stands, which a lean must not give at the cost of leaving a shrine or a mine of
        /// the room under a panel.
        AStandingFollower,
        /// A monster's of a pack in sight where the party stands, counted only where its box is shown clear: a pack a
        /// few pixels clear of the panels at the view's foot, between the quick bar, the
        /// chat strip and the right-hand column's buttons, looks to stand under the HUD. It comes after the least of
        /// the party's room and before the rest of it.
        APack
    };
    RoomOf roomOf = RoomOf::TheParty;
    /// A monster of a pack in sight of a party that stands, beyond the monsters near it: a lean toward it is taken
    /// only where it brings it clear of the panels, and it coming into sight or moving is no reason to look again.
    bool isOfAPackFurther = false;
    /// Of those, one of another room's pack within a fight's reach of the party, which is looked at again as it moves,
    /// as a monster near is.
    bool isOfAPackBeside = false;
    /// A thing to tap that lies behind a party that stands, away from its way on: it is kept in sight only where a lean
    /// keeps the way on in reach of a tap as well.
    bool isBehindTheWayOn = false;
};
/// What the camera puts first where no shift shows every watched thing clear: the most weight shown; or, for a party
/// that walks a floor of rooms, the least weight left in the view under a panel, where a player sees it and cannot
/// tap it, or pushed out of the view where it counts, of what weighs most before the leader's room from the view's
/// edges and the panels, and of the rest after it, and then the most shown, with the party let further aside on a
/// view narrower than a wide screen's; for a party that stands there, the same, with the party let a little further up
/// or down as well, and the packs in sight given their room once the party keeps the least of its own; for a party that
/// stands in the camp, or walks up to the gate there from six tiles or nearer, the most weight shown, with the party
/// let further up or down, as far as shows whole the tallest building beside it, and a little further where it stands
/// on the camp's way five or six tiles before the gate; or, as a fight ends, the most weight shown with the party let
/// as far up or down as aside, since what the fight left and what there is to tap beside its ground may lie in a corner
/// of the view; or the same with the party kept in the middle third of the view, to bring in the doorway on as well;
/// or, where that leaves the doorway on under a panel, the same with the party kept in the middle two fifths of the
/// view's height: on a view as short as 640 px the quick bar and the mana bar over it reach higher than a sixth of the
/// height leans past them. For a party that stands before a pack in sight on a floor of rooms, or before what it taps
/// in the rooms ahead, the party drawn whole with its least margin, what it walks up to kept from under the panels, and
/// the pack's room next, before the rest of the party's, with the party let further aside and up or down: the lead
/// room is there for the player to see what comes, and what comes is the pack.
enum class Choice {
    MostShown,
    NoneUnder,
    NoneUnderStanding,
    NoneUnderStandingBeforeAPack,
    MostShownStandingInTheCamp,
    MostShownStandingFarBeforeTheWayDown,
    MostShownAfterAFight,
    MostShownAfterAFightMidView,
    MostShownAfterAFightTowardTheWayOn
};
/// The same, clear of those panels, for the shortest shift of those that the choice puts first; or the shift held,
/// where that shows as much.
engine::Vec2 shiftToShowClearOf(const std::vector<engine::Rect>& panels, const Map& map, MapPoint followed,
                                const std::vector<Watched>& watched, std::optional<double> atViewZoom = {},
                                Choice choice = Choice::MostShown, std::optional<engine::Vec2> held = {});

/// A place of a floor of rooms that the party walks up to or through: what a room holds, a way out, a doorway.
struct Place {
    TileRect area;
    bool isDoorway = false;
    /// What stands there and is drawn, as a pack's members while they stand or a shrine, a mine or a chest: each foot,
    /// and the box that it is drawn in around it, in the view's pixels. Each is watched as a thing of the place;
    /// without them, the place shows by its middle.
    struct Figure {
        MapPoint foot;
        engine::Rect drawn;
    };
    std::vector<Figure> figures;
    /// Whether it is a pack, whose figures are its members.
    bool isAPack = false;
};
/// What the camera keeps clear of the panels for a party that walks a floor of rooms from `at` along `way` (its
/// tiles to come, maybe none): the party itself before all; then, as it looks ahead, the places of the room where its
/// way ends and the doorways that the way goes through, and for a party stopped on a lane what the room that the lane
/// leads into holds, the other doorways of its room being behind it but for the one that leads on toward the floor's
/// way out; then the places of the other rooms, as those of the room that it leaves. A place shows by its middle, or
/// each of its figures drawn whole, a doorway by any of its tiles; what the view does not show with the party in its
/// middle is nothing to watch yet, only to keep from under the panels should a lean bring it into the view.
std::vector<Watched> lookingOut(const Map& map, const RoomPlan& rooms, const Tile& at, const Path& way,
                                const std::vector<Place>& places);

/// After a fight: the party, the loot on the ground, the fallen, what beaten packs left, and what a player taps beside
/// the party that the view shows a part of (a shrine, a mine, a herb or a chest as near as the fight throws its loot,
/// the stairs that an area's boss leaves open) stand clear of the panels while the camera follows the party, and each
/// look frames them so until the party walks on. Where no view
/// shows them all, the party comes first, then a fallen hero before all the rest, then the most of the rest. The chest,
/// drop of life or portal that a pack leaves appears a moment later, and the camera looks again then.
void frameAfterFight(Map& map, MapPoint party);

/// While the party walks outside a fight, the camera glides to stand clear of the panels what it walks up to: the
/// monsters near it, the loot, the fallen and what beaten packs left still in view, on a floor of rooms what
/// `lookingOut` watches, and on a run's map of one piece what a player taps in view, its ways' pads too; with none of
/// them, it glides back to the middle. The view stays on
/// the party all the while. While the party stands, the camera looks again when what it weighs changes: on a run's map
/// of one piece anything of it, on a floor of rooms only the monsters near the party as they move. Runs from the map's
/// start to its end.
void followTheWay(Map& map);
/// Whether the view's middle stands further from the point, on the screen, than the camera ever stands the party aside
/// from it: the view looks elsewhere, as a story or a lesson makes it do.
bool isLookingAway(const Map& map, MapPoint party);
/// Whether the camera is on its way to where it stands the party: it moved the view at its last frame, or the party
/// has stopped since it last looked, and it looks afresh at its next.
bool isGliding();
/// Whether the camera holds the view short of where it stands the party while a lesson's words show: once they close,
/// it glides on.
bool isHeldForWords();

}
