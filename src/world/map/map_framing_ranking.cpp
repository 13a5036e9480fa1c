#include "world/map/map_framing_internal.h"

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
/// A view held on a floor of rooms need not show as many of the places around as the lean aimed at.
constexpr std::array kHeldOnRooms{kMostFirstShown,  kLeastFirstPushedOut, kLeastFirstHidden, kLeadersRoom,
                                  kLeastKeptHidden, kFollowersRoom,       kLeastUnder};
constexpr std::array kHeldStandingOnRooms{kMostFirstShown,  kLeastFirstPushedOut, kLeastFirstHidden, kLeadersLeastRoom,
                                          kLeastKeptHidden, kFollowersLeastRoom,  kPacksRoom,        kLeadersRoom,
                                          kFollowersRoom,   kLeastUnder};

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
    }
    return kMostShownRanking;
}

std::span<const Criterion> keptByAHeldView(bool isOfRooms, bool stands) {
    if (isOfRooms) return stands ? std::span<const Criterion>(kHeldStandingOnRooms) : kHeldOnRooms;
    return kMostShownRanking;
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
