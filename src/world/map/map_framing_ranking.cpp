#include "world/map/map_framing_internal.h"

#include <algorithm>
#include <array>

// The ranking of the leans: by which of its criteria, in its order, one lean shows what is weighed better than another.
namespace MapFraming::internal {

namespace {

constexpr Criterion kMostFirstShown{"the most of what weighs first shown clear",
                                    [](const Shown& shown) { return shown.firstClear; }};
constexpr Criterion kLeastFirstPushedOut{"the least of what weighs first pushed out of the view",
                                         [](const Shown& shown) { return -shown.firstPushedOut; }};
constexpr Criterion kLeastFirstHidden{"the least of what weighs first left under a panel or pushed out of the view",
                                      [](const Shown& shown) { return -shown.firstHidden; }};
constexpr Criterion kLeastFirstUnder{"the least of what weighs first drawn under a panel or past the view's edge",
                                     [](const Shown& shown) { return -shown.firstUnderArea; }};
constexpr Criterion kLeadersLeastRoom{"the least of the leader's room from the view's edges and the panels",
                                      [](const Shown& shown) { return -shown.leastRoomLacking; }};
constexpr Criterion kLeadersRoom{"the leader's room from the view's edges and the panels",
                                 [](const Shown& shown) { return -shown.roomLacking; }};
constexpr Criterion kLeastUnder{"the least left under a panel or pushed out of the view",
                                [](const Shown& shown) { return -(shown.under + shown.pushedOut); }};
constexpr Criterion kLeastKeptHidden{"the least of what the party walks up to left under a panel or pushed out",
                                     [](const Shown& shown) { return -shown.keptHidden; }};
constexpr Criterion kFollowersLeastRoom{
    "the least of the standing followers' room from the view's edges and the panels",
    [](const Shown& shown) { return -shown.leastRoomLackingAfterThePlaces; }};
constexpr Criterion kFollowersRoom{"the standing followers' room from the view's edges and the panels",
                                   [](const Shown& shown) { return -shown.roomLackingAfterThePlaces; }};
constexpr Criterion kPacksRoom{"the room of the packs in sight from the view's edges and the panels",
                               [](const Shown& shown) { return -shown.packsRoomLacking; }};
constexpr Criterion kLeadersMargin{"the leader's least margin from the view's edges and the panels",
                                   [](const Shown& shown) { return -shown.marginLacking; }};
constexpr Criterion kFollowersMargin{"the standing followers' least margin from the view's edges and the panels",
                                     [](const Shown& shown) { return -shown.followersMarginLacking; }};
constexpr Criterion kMostShown{"the most shown clear", [](const Shown& shown) { return shown.clear; }};

/// Where a view shows as much as another, the camera puts first what it shows.
constexpr std::array kMostShownRanking{kMostFirstShown, kMostShown};
/// On a floor of rooms, which the party walks to see, what a player sees and cannot tap counts against a view before
/// what it shows besides, and where no view keeps it all clear, the view that leaves the least of it under: a boss
/// that no lean kept wholly clear was let go under the corner map. The leader keeps its room before a place that it
/// has not reached is kept from under a panel, since the camera looks again as the party stops by it; the followers of
/// a party that stands keep theirs after what it walks up to, and before what lies around: a lean that gave them room
/// left the shrine beside them under a panel, and one that kept a place of a room left behind from under a panel stood
/// them against the view's edge. Of what weighs first, a view that keeps it in sight, even partly under a panel, comes
/// before one that pushes it out of the view, or all but a sliver of its box: the stone giant, whom no lean showed
/// whole from the first tiles of his room, was pushed past the view's edge, and the view jumped to and fro.
constexpr std::array kNoneUnderRanking{kMostFirstShown,  kLeastFirstPushedOut, kLeastFirstHidden,
                                       kLeastFirstUnder, kLeadersRoom,         kLeastKeptHidden,
                                       kFollowersRoom,   kLeastUnder,          kMostShown};
/// The same where the party stands, with the packs in sight given their room once the party keeps the least of its
/// own, and before the rest of it: the shortest lean that showed a pack whole stood it a few pixels above the quick
/// bar, in the gap beside the chat strip or the right-hand column's buttons, where a player reads it as under the HUD,
/// with the party in the view's top left corner.
constexpr std::array kNoneUnderStandingRanking{
    kMostFirstShown,     kLeastFirstPushedOut, kLeastFirstHidden, kLeastFirstUnder, kLeadersLeastRoom, kLeastKeptHidden,
    kFollowersLeastRoom, kPacksRoom,           kLeadersRoom,      kFollowersRoom,   kLeastUnder,       kMostShown};
/// Where the party stands before a pack in sight, the leader keeps its least margin, what it walks up
/// to is kept from under the panels as elsewhere, the followers keep their least margin, the pack its room next, and
/// the party the rest of its room after: the lead room is there for the player to see what comes. At 960 wide the party
/// stopped in the view's top left with the boars of the pack that it had walked toward behind the quick bar's potion
/// slot and the mana bar, and a view 640 px high holds the party and that pack whole, but not with the party's room.
/// What the party walks up to keeps its place before the followers' margin and the pack's room: ranked after them, a
/// thicket of the Boar Wood was left under the HUD at 960 wide.
constexpr std::array kNoneUnderStandingBeforeAPackRanking{
    kMostFirstShown,  kLeastFirstPushedOut, kLeastFirstHidden, kLeastFirstUnder,  kLeadersMargin,
    kLeastKeptHidden, kFollowersMargin,     kPacksRoom,        kLeadersLeastRoom, kFollowersLeastRoom,
    kLeadersRoom,     kFollowersRoom,       kLeastUnder,       kMostShown};
/// A view held on a floor of rooms need not show as many of the places around as the lean aimed at.
constexpr std::array kHeldOnRooms{kMostFirstShown,  kLeastFirstPushedOut, kLeastFirstHidden, kLeadersRoom,
                                  kLeastKeptHidden, kFollowersRoom,       kLeastUnder};
constexpr std::array kHeldStandingOnRooms{kMostFirstShown,  kLeastFirstPushedOut, kLeastFirstHidden, kLeadersLeastRoom,
                                          kLeastKeptHidden, kFollowersLeastRoom,  kPacksRoom,        kLeadersRoom,
                                          kFollowersRoom,   kLeastUnder};
constexpr std::array kHeldStandingBeforeAPack{
    kMostFirstShown, kLeastFirstPushedOut, kLeastFirstHidden,   kLeadersMargin, kLeastKeptHidden, kFollowersMargin,
    kPacksRoom,      kLeadersLeastRoom,    kFollowersLeastRoom, kLeadersRoom,   kFollowersRoom,   kLeastUnder};

}

std::span<const Criterion> rankingOf(Choice choice) {
    switch (choice) {
    case Choice::MostShown:
    case Choice::MostShownStandingInTheCamp:
    case Choice::MostShownStandingFarBeforeTheWayDown:
    case Choice::MostShownAfterAFight:
    case Choice::MostShownAfterAFightMidView:
    case Choice::MostShownAfterAFightTowardTheWayOn: return kMostShownRanking;
    case Choice::NoneUnder: return kNoneUnderRanking;
    case Choice::NoneUnderStanding: return kNoneUnderStandingRanking;
    case Choice::NoneUnderStandingBeforeAPack: return kNoneUnderStandingBeforeAPackRanking;
    }
    return kMostShownRanking;
}

std::span<const Criterion> keptByAHeldView(bool isOfRooms, bool stands, bool isBeforeAPack) {
    if (!isOfRooms) return kMostShownRanking;
    if (stands && isBeforeAPack) return kHeldStandingBeforeAPack;
    return stands ? std::span<const Criterion>(kHeldStandingOnRooms) : kHeldOnRooms;
}

bool isBeforeAPack(const std::vector<Watched>& watched) {
    return std::ranges::any_of(watched, [](const Watched& thing) {
        return thing.isToShow && thing.weight >= kKeptInViewWeight && thing.room > 0 &&
               thing.roomOf == Watched::RoomOf::APack;
    });
}

const Criterion* ranksAbove(const Shown& first, const Shown& second, std::span<const Criterion> ranking) {
    for (const Criterion& criterion : ranking) {
        const long firstScore = criterion.score(first);
        const long secondScore = criterion.score(second);
        if (firstScore != secondScore) return firstScore > secondScore ? &criterion : nullptr;
    }
    return nullptr;
}

bool keepsAll(const Shown& held, const Shown& aimedAt, std::span<const Criterion> criteria) {
    for (const Criterion& criterion : criteria) {
        if (criterion.score(held) < criterion.score(aimedAt)) return false;
    }
    return true;
}

}
