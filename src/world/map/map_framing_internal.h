#pragma once

#include "engine/geometry.h"
#include "world/map/map_framing.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class ClipOnMap;
class Player;

/// What the sources of `MapFraming` ask of one another: the lean (map_framing.cpp) and the criteria that rank the
/// leans (map_framing_ranking.cpp), what the player must see (map_framing_sight.cpp, and map_framing_rooms.cpp for a
/// floor of rooms) and the camera's looks as the party walks, stands or ends a fight (map_framing_follow.cpp).
namespace MapFraming::internal {

/// How far the party may stand from the view's middle on a wide screen's view, and in what steps that is tried.
inline constexpr engine::Vec2 kMostShift{200, 150};
inline constexpr double kShiftStep = 8;
/// How far the party may stand from the view's middle at this choice, on the present view.
engine::Vec2 mostShift(Choice choice);

/// Whether the point lies inside the view and off the panels, with room around it for what is drawn there.
bool isClear(engine::Vec2 at, engine::Size view, const std::vector<engine::Rect>& panels);
/// Whether the view shows the whole box, clear of the panels.
bool isClear(const engine::Rect& box, engine::Size view, const std::vector<engine::Rect>& panels);
/// What a lean shows of what the camera weighs: the weight shown clear of the panels, and of it the weight of what
/// weighs first; the weight left in the view under a panel or cut by the view's edge, where a player sees it and
/// cannot tap it, and the weight of what counts that it pushes wholly out of the view, and of both the weight of what
/// weighs first, and how much of what weighs first it leaves under; and by how many pixels the boxes that keep room
/// around them come nearer than that to the view's edges or a panel. What no lean brings into the view is pushed out by
/// every lean alike, and so counts for none.
struct Shown {
    long clear = 0;
    long firstClear = 0;
    long under = 0;
    long pushedOut = 0;
    long firstHidden = 0;
    long roomLacking = 0;
    /// Of what weighs first and is left under a panel or cut by the view's edge, how much of its box, in square pixels.
    long firstUnderArea = 0;
    /// Of what the camera keeps in the view but does not weigh first, as a place of the room that the party walks into,
    /// the weight left under a panel or cut by the view's edge, or pushed out of the view.
    long keptHidden = 0;
    /// By how many pixels the boxes whose room comes after what the party walks up to lack it.
    long roomLackingAfterThePlaces = 0;
    /// The same two, of the least room that the party's boxes keep where a lean gives a pack in sight its room.
    long leastRoomLacking = 0;
    long leastRoomLackingAfterThePlaces = 0;
    /// By how many pixels the monsters of the packs in sight that are shown clear lack their room.
    long packsRoomLacking = 0;
    /// By how many pixels the leader's box comes nearer than the least margin to the view's edges or a panel.
    long marginLacking = 0;
    /// The same for the boxes of the followers of a party that stands.
    long followersMarginLacking = 0;
    /// Of what weighs first and is to show, the weight pushed out of the view, wholly or but for a sliver of its box.
    long firstPushedOut = 0;
};
/// One of the criteria by which the camera ranks two leans: what it asks, and the figure of a lean's tally that it
/// weighs, the higher the better.
struct Criterion {
    std::string_view name;
    long (*score)(const Shown&);
};
/// The criteria by which the choice ranks the leans, the first first (map_framing_ranking.cpp).
std::span<const Criterion> rankingOf(Choice choice);
/// Those of which a view that the camera holds, or glides through, shows as much as the lean that it aims at: on a
/// floor of rooms all but the last of its ranking, where the party walks or where it stands, on a map of one piece its
/// whole ranking.
std::span<const Criterion> keptByAHeldView(bool isOfRooms, bool stands, bool isBeforeAPack = false);
/// Whether what the camera weighs holds a pack in sight of a party that stands, or what it taps ahead, as a shrine or a
/// chest: a thing to show that the camera keeps in the view, with a pack's room.
bool isBeforeAPack(const std::vector<Watched>& watched);
/// The criterion by which the first lean ranks above the second: the first of the ranking on which they differ, where
/// the first does better; none where the second ranks as high.
const Criterion* ranksAbove(const Shown& first, const Shown& second, std::span<const Criterion> ranking);
/// Whether the lean held does as well as the one aimed at by each of the criteria.
bool keepsAll(const Shown& held, const Shown& aimedAt, std::span<const Criterion> criteria);

/// Whether the view at the shift held shows clear as much of what weighs most as the view at the shift aimed at, and
/// leaves no more of what the camera weighs under a panel or cut by the view's edge; on a map of one piece, where the
/// camera puts first what it shows, whether it shows as much.
bool showsAsClear(const Map& map, MapPoint followed, const std::vector<Watched>& watched, engine::Vec2 held,
                  engine::Vec2 aimedAt, bool stands);

/// Whether the view at the shift shows as much of the watched things as the view at the other shift, by what the
/// choice ranks first.
bool showsAsMuch(const Map& map, MapPoint followed, const std::vector<Watched>& watched, engine::Vec2 shift,
                 engine::Vec2 than, Choice choice);

/// Whether the view at the shift shows the thing clear of the panels.
bool isShownClear(const Map& map, MapPoint followed, const Watched& thing, engine::Vec2 shift);

/// What weighs this much, as the party and the monsters that it fights, is shown clear before anything is kept from
/// under the panels: a shrine or a chest that the view would leave under one does not push a fight out of the view.
inline constexpr long kFirstWeight = 1000;
/// The width that the game is laid out for, in the view's pixels.
inline constexpr double kGamesWidth = 1136;
/// The room that the leader's figure keeps from the view's edges and the panels on a floor of rooms, where a lean can
/// keep it so, as a share of the view's height: a party pressed against the top strip or the quick bar to show a far
/// place whole leaves the player no sight of what comes at it from that side.
inline constexpr double kLeadersRoomShare = 1.0 / 7;
/// The room that a monster of a pack in sight keeps from the view's edges and the panels where the party stands on a
/// floor of rooms, as a share of the view's height, where a lean can keep it so and leave the party the least of its
/// own: a pack that a lean showed a few pixels clear of the quick bar, in the gap beside the chat strip or the
/// right-hand column's buttons, looked to stand under the HUD.
inline constexpr double kPacksRoomShare = 1.0 / 20;
/// The margin that the party's boxes keep from the view's edges and the panels before a pack in sight, as a share of
/// the view's height: the pack's room comes next, and then the party's own. A figure kept only a few pixels clear of a
/// panel is drawn against it, the glow of the mana bar over its edge.
inline constexpr double kPartysMarginShare = 1.0 / 40;
/// The share of the party's room, a seventh of the view's height, that a lean may take from it to give a pack in sight
/// its room: what is left, an eighth of the view's height, keeps it from the view's edges and the panels all the same.
inline constexpr double kRoomGivenToAPack = 1.0 / 8;
/// How much each thing counts against the others when the camera must choose what to show.
inline constexpr long kPartyWeight = 1'000'000;
/// What the party walks up to in a fight, or what a fight left.
inline constexpr long kFightWeight = kFirstWeight;
/// A monster near a party that stands before a pack further off: more than all of that pack. A lean
/// that showed the further pack whole pushed a monster near out of the view.
inline constexpr long kNearBeforeAPackWeight = 100 * kFightWeight;
/// A place of the room that the party walks into: more than all the places that it leaves behind, of which a view
/// holds far fewer than thirty.
inline constexpr long kAheadWeight = 30;
inline constexpr long kAroundWeight = 1;
/// What weighs this much, as the party, a monster near it, a hero of a walking party, a place of the room that it walks
/// into or the doorway on, is what the camera shows: a lean that pushes it wholly out of the view hides it, and counts
/// against it as much as one that leaves it under a panel. What lies around may go out of the view.
inline constexpr long kKeptInViewWeight = kAheadWeight;

/// Whether the unit's picture has faded away wholly: it is drawn, and shows nothing.
bool isFadedAway(const ClipOnMap& unit);
/// The box that the unit is drawn in, around its foot, in the view's pixels; none while it is not drawn or has faded
/// away.
std::optional<engine::Rect> figureOf(const Map& map, const ClipOnMap& unit);
/// The places of the floor that the party has yet to use, and its ways on; a pack where its members are drawn, what a
/// player taps where its characters are, and a way on where the pad that the party steps on is.
std::vector<Place> placesOfTheFloor(const Map& map);

/// The room that a doorway of a room opens into, if it is joined to one.
std::optional<int> roomBeyond(const RoomPlan& rooms, int room, const TileRect& doorway);
/// The doorway of the room that the party stands in at `at` that leads on toward the floor's way out, as a thing to
/// watch of that weight, by its tiles; none in the room of the way out, or on a floor without one.
std::optional<Watched> doorwayOnward(const Map& map, const RoomPlan& rooms, const Tile& at, long weight);
/// Where the way on leads from the room that the party stands in at `at`: the middle of its doorway toward the floor's
/// way out, or in the room of the way out the way out itself. None in a room of one doorway, as the lair of an area's
/// boss, which the party leaves by the way it came, or on a floor without a way out.
std::optional<MapPoint> onwardOf(const Map& map, const RoomPlan& rooms, const Tile& at,
                                 const std::vector<Place>& places);
/// The way on of a party that stands at `at`, as a thing to watch by its tiles: a few steps of its way to the floor's
/// way out, from a couple of steps off, those in sight. None in a room of one doorway or on a floor without a way out.
std::optional<Watched> wayOnOf(Map& map, const RoomPlan& rooms, const Ref<Tile>& at, const std::vector<Place>& places);
/// Whether the room is joined to the others by one doorway alone, as the lair of an area's boss is.
bool isDeadEnd(const RoomPlan& rooms, int room, const std::vector<Place>& places);
/// The rooms that a party at `at` walks up to: the one that it stands in, those that its way goes through, and for a
/// party stopped on a lane those that it looks into.
std::vector<int> roomsAhead(const RoomPlan& rooms, const Tile& at, const Path& way, const std::vector<Place>& places);

/// A monster this near the party, in tiles, is what it walks up to.
inline constexpr double kNearTiles = 8;
/// How far, in tiles, a thing that the camera weighs on a run's map of one piece moves, the steps along and across
/// added, before a party that stands looks again.
inline constexpr double kMovedTiles = 0.25;

/// How many of the things that beaten packs leave, a chest, a drop of life or a portal, have appeared on the map.
std::size_t leftByPacks(const Map& map);

/// When the camera looks: outside a fight, as the party walks or stands; or as a fight ends.
enum class Moment { Outside, FightEnded };
/// What the player must see of the map, with the party at `at`, and how much each thing counts, for every look of the
/// camera: the party before all; then what the fights left (the loot, the fallen, and the chest, drop of life or portal
/// that a beaten pack leaves) and the things to tap, as a shrine, a mine, a herb, a chest, a character or a way's pad.
/// Outside a fight, the loot and the fallen count as the monsters near the party (but on a floor of rooms loot further
/// from the party and from where its way ends than a fight throws it, which the party walks away from, only lies
/// around), which count too (and are kept from under the panels where they will stand a moment later), and only where
/// they lie in the view, and so does each hero of a walking party drawn whole, and what a pack left counts as a thing
/// to tap; on a floor of rooms the places of the rooms count as `lookingOut` weighs them, the room walked into first,
/// on a run's map of one piece what there is to tap in view, and in the camp the buildings and characters that the
/// party stands beside, and for a party that stands, or walks up to the gate from beside it, the characters in sight
/// and each hero of the party drawn whole beside the gate. As a fight ends, everything that it left counts alike, and
/// so does what there is to tap in view beside its ground; a fallen hero counts as a hundred pieces of loot at either
/// moment. Loot left behind, or a hero fallen in a room that the party has left, is nothing to keep framing. A party in
/// a room of one doorway came in by it: a pack near it beyond that doorway, where its way does not lead, is only what
/// lies around, and does not keep the pack of the room, such as the area's boss, under the quick bar. Outside a fight
/// the walking party is asked for its tile, its way and what is near it. Without `withPacksFurther`, a party that
/// stands weighs no pack in sight beyond the monsters near.
std::vector<Watched> whatToSee(const Map& map, MapPoint at, Moment moment, const Player* walker = nullptr,
                               bool withPacksFurther = true);

/// Whether the abyss's gate stands beside the party from five or six tiles off, further than from the way's last steps
/// before it.
bool isFarBeforeTheWayDown(const Map& map, const Player& party);
/// Whether the abyss's gate stands beside the party, from as far as six tiles off.
bool isBesideTheWayDown(const Map& map, const Player& party);
/// Whether the party walks up to the abyss's gate from beside it: its walk ends no further from the gate.
bool walksUpToTheWayDown(const Map& map, const Player& party);

}
