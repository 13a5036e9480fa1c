/*
 * Compares hand-written results of leaning the map view and checks which of two ranks above the
 * other, and by which criterion. A Shown holds the amounts of one lean; rankingOf picks the
 * criteria for a Choice, ranksAbove compares two leans by them, and whyAbove turns its answer into
 * a name that can be compared as text. The second test puts such amounts through keepsAll, with
 * the criteria that keptByAHeldView picks for a view that is held instead of moved. No map is
 * loaded, so the amounts typed here are the whole input.
 */
#include "world/map/map_framing_internal.h"

#include <gtest/gtest.h>

namespace {

using namespace MapFraming;
using namespace MapFraming::internal;

/// By which criterion the first lean ranks above the second at the choice; "" where it does not.
std::string_view whyAbove(const Shown& first, const Shown& second, Choice choice) {
    // The result points at the criterion that decided, and is null where the first lean does not
    // rank above. A null therefore covers both a tie and a loss; asking again with the leans
    // swapped tells the two apart.
    const Criterion* criterion = ranksAbove(first, second, rankingOf(choice));
    return criterion ? criterion->name : "";
}

// These texts must match the names in the rankings letter by letter, since the test compares names
// and not pointers. Rewording a criterion means changing it here too.
constexpr std::string_view kFirst = "the most of what weighs first shown clear";
constexpr std::string_view kUnder = "the least left under a panel or pushed out of the view";
constexpr std::string_view kShown = "the most shown clear";
constexpr std::string_view kFirstHidden = "the least of what weighs first left under a panel or pushed out of the view";
constexpr std::string_view kRoom = "the leader's room from the view's edges and the panels";
constexpr std::string_view kFirstUnder = "the least of what weighs first drawn under a panel or past the view's edge";
constexpr std::string_view kKeptHidden = "the least of what the party walks up to left under a panel or pushed out";
constexpr std::string_view kFollowers = "the standing followers' room from the view's edges and the panels";
constexpr std::string_view kLeastRoom = "the least of the leader's room from the view's edges and the panels";
constexpr std::string_view kFollowersLeastRoom =
    "the least of the standing followers' room from the view's edges and the panels";
constexpr std::string_view kPacksRoom = "the room of the packs in sight from the view's edges and the panels";
constexpr std::string_view kMargin = "the leader's least margin from the view's edges and the panels";
constexpr std::string_view kFollowersMargin =
    "the standing followers' least margin from the view's edges and the panels";

// The cases are pairs that pull in opposite directions, so that the order of two criteria shows.
// In the first, the upper lean leaves 60 under a panel against 0, but shows 1'001'000 of what
// weighs first against 1'000'000, and so wins by kFirst.
TEST(MapFramingRanking, EachChoiceRanksTheLeansByItsCriteriaInTheirOrder) {
    struct Case {
        const char* what;
        // Filled by position, the amounts run: clear, firstClear, under, pushed out, first hidden,
        // roomLacking, first drawn under, keptHidden, roomLackingAfterThePlaces. A field put in
        // between these would shift the numbers of the unnamed cases without an error. The amount
        // in clear includes firstClear: 1'001'031 is 1'001'000 of what weighs first and 31 of the
        // rest.
        Shown first;
        // More is better for clear and firstClear, less is better for the other amounts. Left out
        // amounts are zero, so a case names just what it is about. Under a panel and pushed out
        // are judged together: 60 pushed out loses to 30 under a panel.
        Shown second;
        // The same two leans can change places with the choice. Showing 31 of the rest with 30
        // under a panel loses to showing 1 with 0 under for NoneUnderStanding, by kUnder, but wins
        // for MostShown, by kShown.
        Choice choice;
        // The criterion by which the first lean should beat the second, or empty where it should
        // not.
        std::string_view above;
        // The criterion for the opposite question, the second lean over the first. Both are empty
        // for the last case, where the leans are equal.
        std::string_view below;
    };
    // A party and a monster near it, shown clear or not, against a place of the room ahead (30) and what lies around.
    const Case cases[] = {
        {"what weighs first comes before anything under a panel",
         {1'001'030, 1'001'000, 60},
         {1'000'060, 1'000'000, 0},
         Choice::NoneUnder,
         kFirst,
         ""},
        {"and before anything shown besides",
         {1'001'000, 1'001'000, 0},
         {1'000'090, 1'000'000, 0},
         Choice::MostShown,
         kFirst,
         ""},
        {"a floor of rooms leaves the least under a panel",
         {1'000'001, 1'000'000, 0},
         {1'000'031, 1'000'000, 30},
         Choice::NoneUnderStanding,
         kUnder,
         ""},
        {"a map of one piece shows the most",
         {1'000'031, 1'000'000, 30},
         {1'000'001, 1'000'000, 0},
         Choice::MostShown,
         kShown,
         ""},
        {"and so does the end of a fight",
         {1'000'031, 1'000'000, 30},
         {1'000'001, 1'000'000, 0},
         Choice::MostShownAfterAFight,
         kShown,
         ""},
        {"what counts pushed out of the view counts as much as under a panel",
         {1'000'001, 1'000'000, 0, 60},
         {1'000'031, 1'000'000, 30, 0},
         Choice::NoneUnder,
         "",
         kUnder},
        {"the leader's room before a place of the room left under a panel",
         {1'000'001, 1'000'000, 30},
         {1'000'031, 1'000'000, 0, 0, 0, 40},
         Choice::NoneUnder,
         kRoom,
         ""},
        {"and before one pushed out of the view",
         {1'000'001, 1'000'000, 0, 30},
         {1'000'031, 1'000'000, 0, 0, 0, 8},
         Choice::NoneUnderStanding,
         kRoom,
         ""},
        {"a place of the room walked into kept from under a panel before the standing followers' room",
         {1'000'001, 1'000'000, 0, 0, 0, 0, 0, 0, 40},
         {1'000'031, 1'000'000, 30, 0, 0, 0, 0, 30},
         Choice::NoneUnderStanding,
         kKeptHidden,
         ""},
        {"and their room before what lies around kept from under a panel",
         {1'000'001, 1'000'000, 1},
         {1'000'031, 1'000'000, 0, 0, 0, 0, 0, 0, 8},
         Choice::NoneUnderStanding,
         kFollowers,
         ""},
        {"a monster near kept from under a panel before the leader's room",
         {1'001'001, 1'001'000, 0, 0, 0, 40},
         {1'001'001, 1'001'000, 1000, 0, 1000, 0},
         Choice::NoneUnder,
         kFirstHidden,
         ""},
        {"where no lean keeps a monster near clear, the least of it drawn under before the leader's room",
         {1'001'001, 1'000'000, 1000, 0, 1000, 40, 900},
         {1'001'001, 1'000'000, 1000, 0, 1000, 0, 6000},
         Choice::NoneUnder,
         kFirstUnder,
         ""},
        {"where the party stands, a pack's room before the rest of the leader's",
         {.clear = 1'001'031, .firstClear = 1'001'000, .roomLacking = 11},
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         Choice::NoneUnderStanding,
         kPacksRoom,
         ""},
        {"and of the followers'",
         {.clear = 1'001'031, .firstClear = 1'001'000, .roomLackingAfterThePlaces = 11},
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         Choice::NoneUnderStanding,
         kPacksRoom,
         ""},
        {"after the least of the leader's",
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         {.clear = 1'001'031, .firstClear = 1'001'000, .roomLacking = 13, .leastRoomLacking = 2},
         Choice::NoneUnderStanding,
         kLeastRoom,
         ""},
        {"and of the followers'",
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         {.clear = 1'001'031,
          .firstClear = 1'001'000,
          .roomLackingAfterThePlaces = 13,
          .leastRoomLackingAfterThePlaces = 2},
         Choice::NoneUnderStanding,
         kFollowersLeastRoom,
         ""},
        {"before a pack where the party stands, the party's least margin before the pack's room",
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         {.clear = 1'001'031, .firstClear = 1'001'000, .marginLacking = 2},
         Choice::NoneUnderStandingBeforeAPack,
         kMargin,
         ""},
        {"and the pack's room before the least of the party's",
         {.clear = 1'001'031, .firstClear = 1'001'000, .roomLacking = 20, .leastRoomLacking = 13},
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 2},
         Choice::NoneUnderStandingBeforeAPack,
         kPacksRoom,
         ""},
        {"and after a place of the room walked into kept from under a panel",
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         {.clear = 1'001'001, .firstClear = 1'001'000, .under = 30, .keptHidden = 30},
         Choice::NoneUnderStandingBeforeAPack,
         kKeptHidden,
         ""},
        {"which comes after the leader's least margin",
         {.clear = 1'001'001, .firstClear = 1'001'000, .under = 30, .keptHidden = 30},
         {.clear = 1'001'031, .firstClear = 1'001'000, .marginLacking = 2},
         Choice::NoneUnderStandingBeforeAPack,
         kMargin,
         ""},
        {"and before the followers' least margin, which comes before the pack's room",
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         {.clear = 1'001'031, .firstClear = 1'001'000, .followersMarginLacking = 2},
         Choice::NoneUnderStandingBeforeAPack,
         kFollowersMargin,
         ""},
        {"as the party walks, the leader's whole room before a pack's",
         {.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 20},
         {.clear = 1'001'031, .firstClear = 1'001'000, .roomLacking = 11},
         Choice::NoneUnder,
         kRoom,
         ""},
        {"a map of one piece keeps no room for the leader",
         {1'000'031, 1'000'000, 0, 0, 0, 40},
         {1'000'001, 1'000'000, 0, 0, 0, 0},
         Choice::MostShown,
         kShown,
         ""},
        {"as much under a panel, the most shown",
         {1'000'031, 1'000'000, 1},
         {1'000'001, 1'000'000, 1},
         Choice::NoneUnder,
         kShown,
         ""},
        {"leans that show alike rank alike",
         {1'000'031, 1'000'000, 1},
         {1'000'031, 1'000'000, 1},
         Choice::NoneUnder,
         "",
         ""},
    };
    // Each pair is asked about in both directions, and the words of the case are printed with a
    // failure, since the amounts alone would not say which rule broke.
    for (const Case& each : cases) {
        EXPECT_EQ(whyAbove(each.first, each.second, each.choice), each.above) << each.what;
        // Without the swapped question, a ranking that put each of two leans above the other would
        // pass, and so would one that took a loss for a tie.
        EXPECT_EQ(whyAbove(each.second, each.first, each.choice), each.below) << each.what;
    }
}

// A held view passes when it is no worse than the view aimed at by the criteria in force; being
// worse by a single one of them is enough to give it up. The flags of keptByAHeldView decide which
// criteria those are.
TEST(MapFramingRanking, AViewHeldOnAFloorOfRoomsNeedNotShowAsMuchAroundIt) {
    // The measure for the next four, each of which is worse than this one in a single amount.
    const Shown aimedAt{1'000'031, 1'000'000, 0};
    // Shows 30 less of the rest and is equal otherwise, so the result hangs on whether the amount
    // shown clear is among the kept criteria.
    const Shown showsLess{1'000'001, 1'000'000, 0};
    const Shown leavesUnder{1'000'031, 1'000'000, 1};
    // The sixth amount is the leader's lacking room; the ninth, in the next line, is that of the
    // standing followers. Lacking 8 where the other lean lacks 0 breaks the hold for either.
    const Shown pressesTheLeader{1'000'031, 1'000'000, 0, 0, 0, 8};
    const Shown pressesAFollower{1'000'031, 1'000'000, 0, 0, 0, 0, 0, 0, 8};
    // With the first flag set, showing less is allowed; with it cleared, in the next line, the
    // same pair fails.
    EXPECT_TRUE(keepsAll(showsLess, aimedAt, keptByAHeldView(true, false)));
    EXPECT_FALSE(keepsAll(showsLess, aimedAt, keptByAHeldView(false, false)));
    EXPECT_FALSE(keepsAll(leavesUnder, aimedAt, keptByAHeldView(true, false)));
    EXPECT_FALSE(keepsAll(pressesTheLeader, aimedAt, keptByAHeldView(true, false)));
    EXPECT_FALSE(keepsAll(pressesAFollower, aimedAt, keptByAHeldView(true, false)));
    // Equal amounts count as kept, even under the stricter set that fails showsLess. Otherwise a
    // view could not be held against itself.
    EXPECT_TRUE(keepsAll(aimedAt, aimedAt, keptByAHeldView(false, false)));
    // Where the party stands, the held view keeps a pack's room too.
    const Shown crowdsAPack{.clear = 1'001'031, .firstClear = 1'001'000, .packsRoomLacking = 8};
    // Equal to crowdsAPack but for the 8 that the packs' room lacks there, so the second flag
    // alone decides between the next two results.
    const Shown aimedAtAPack{.clear = 1'001'031, .firstClear = 1'001'000};
    EXPECT_TRUE(keepsAll(crowdsAPack, aimedAtAPack, keptByAHeldView(true, false)));
    EXPECT_FALSE(keepsAll(crowdsAPack, aimedAtAPack, keptByAHeldView(true, true)));
    // Before a pack, it keeps the party's least margin too.
    for (const Shown& pressesTheParty :
         {Shown{.clear = 1'001'031, .firstClear = 1'001'000, .marginLacking = 3},
          Shown{.clear = 1'001'031, .firstClear = 1'001'000, .followersMarginLacking = 3}}) {
        // The party's margins, the leader's in one round and the followers' in the other, do not
        // count until the third flag is set as well: lacking 3 passes here and fails in the next
        // line.
        EXPECT_TRUE(keepsAll(pressesTheParty, aimedAtAPack, keptByAHeldView(true, true)));
        EXPECT_FALSE(keepsAll(pressesTheParty, aimedAtAPack, keptByAHeldView(true, true, true)));
    }
}

}
