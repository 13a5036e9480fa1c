#include "driver/map_fixture.h"
#include "engine/director.h"
#include "world/map/map_framing.h"
#include "world/map/map_framing_internal.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace MapFraming;
using namespace MapFraming::internal;

/// The lean of a party in the middle of open ground, with a column of the HUD down the view's right-hand side.
class MapFramingLean : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        setViewSize(1136, 640);
        loadOpenGround(60);
        party = map->tileToMap(30, 30);
    }

    /// The point of the map drawn this far from the party on the screen.
    MapPoint apart(engine::Vec2 onScreen) const {
        const engine::Vec2 middle = engine::Director::viewSize().center();
        return party + (map->screenToMap(middle + onScreen, true) - map->screenToMap(middle, true));
    }

    engine::Vec2 lean(const std::vector<Watched>& watched, Choice choice) const {
        return shiftToShowClearOf({kColumn}, *map, party, watched, map->viewZoom, choice);
    }

    static constexpr engine::Rect kColumn{900, 0, 236, 640};
    MapPoint party;
};

/// A place beside the column that no lean shows clear of it: a lean that pushes it out of the view hides it, and is no
/// better than one that leaves it under the column, where a player sees it; so the party stays in the middle. What
/// lies around the party's way may be pushed out.
TEST_F(MapFramingLean, AThingThatCountsPushedOutOfTheViewCountsAsOneUnderAPanel) {
    struct Case {
        long weight;
        double leanAside;
    };
    // Drawn at 1088 with the party in the middle, under the column; out of the view once the party stands 56 px right.
    for (const Case each : {Case{kAheadWeight, 0}, Case{kFightWeight, 0}, Case{kAroundWeight, 56}}) {
        for (const Choice choice : {Choice::NoneUnder, Choice::NoneUnderStanding}) {
            const engine::Vec2 shift = lean({{{party}, kPartyWeight}, {{apart({520, 0})}, each.weight}}, choice);
            EXPECT_EQ(shift.x, each.leanAside) << "weight " << each.weight;
            // The nearest of the shifts tried up or down to none.
            EXPECT_LT(std::abs(shift.y), kShiftStep) << "weight " << each.weight;
        }
    }
}

/// A place below the party that the view shows only where the party stands high in it, near the top strip: the leader
/// keeps its room from the strip, and the place, which the party has not reached, may go out of the view; without the
/// room the party was pushed up against the strip to show it.
TEST_F(MapFramingLean, TheLeaderKeepsItsRoomFromThePanelsBeforeAPlaceThatItHasNotReached) {
    constexpr engine::Rect kTopStrip{0, 0, 1136, 60};
    constexpr engine::Rect kLeader{-20, -70, 40, 70};
    const double room = engine::Director::viewSize().height * kLeadersRoomShare;
    for (const Choice choice : {Choice::NoneUnder, Choice::NoneUnderStanding}) {
        const auto leanWith = [&](double leadersRoom) {
            const std::vector<Watched> watched{{{party}, kPartyWeight},
                                               {{party}, kAheadWeight, true, kLeader, leadersRoom},
                                               {{apart({0, 420})}, kAheadWeight}};
            return shiftToShowClearOf({kColumn, kTopStrip}, *map, party, watched, map->viewZoom, choice);
        };
        EXPECT_LE(leanWith(0).y, -124) << "the place shown";
        EXPECT_LT(std::abs(leanWith(room).y), kShiftStep) << "the place left out of the view";
    }
}

}

/// A pack below the party, beside the quick bar at the view's foot. The shortest lean that shows it whole stood it a
/// few pixels above the bar, where it looked to stand under the HUD: it keeps its room from the bar where the lean
/// leaves the leader an eighth of the view's height, the least of its room, before the leader is given the whole of it;
/// and where no lean leaves both, the leader keeps that least and the pack is shown whole all the same.
TEST_F(MapFramingLean, APackInSightKeepsItsRoomFromTheQuickBarWhereTheLeaderKeepsTheLeastOfItsOwn) {
    constexpr engine::Rect kQuickBar{300, 0, 536, 120};
    constexpr engine::Rect kLeader{-37, -7, 74, 97};
    constexpr engine::Rect kMonster{-49, -5, 97, 91};
    const engine::Size view = engine::Director::viewSize();
    const double leadersRoom = view.height * kLeadersRoomShare;
    const double packsRoom = view.height * kPacksRoomShare;
    const double leastRoom = view.height / 8;
    struct Case {
        std::optional<double> topStripFrom;
        bool isPacksRoomLeft;
    };
    // No strip along the top; one that leaves the leader less than the whole of its room with the pack's; and one that
    // leaves it less than the least of it.
    for (const Case each : {Case{std::nullopt, true}, Case{580, true}, Case{560, false}}) {
        std::vector<engine::Rect> panels{kColumn, kQuickBar};
        if (each.topStripFrom) panels.emplace_back(0, *each.topStripFrom, 1136, 640 - *each.topStripFrom);
        Watched monster{{apart({0, -250})}, kFightWeight, true, kMonster, packsRoom};
        monster.roomOf = Watched::RoomOf::APack;
        const std::vector<Watched> watched{
            {{party}, kPartyWeight}, {{party}, kAheadWeight, true, kLeader, leadersRoom}, monster};
        const engine::Vec2 shift =
            shiftToShowClearOf(panels, *map, party, watched, map->viewZoom, Choice::NoneUnderStanding);
        const engine::Rect pack(view.center() + engine::Vec2{0, -250} + shift + kMonster.origin(), kMonster.size());
        const engine::Rect leader(view.center() + shift + kLeader.origin(), kLeader.size());
        const double leaderFromTheTop = each.topStripFrom.value_or(view.height) - leader.top();
        const std::string where = fmt::format("the top strip from {}, leaned by {},{}",
                                              each.topStripFrom.value_or(view.height), shift.x, shift.y);
        EXPECT_TRUE(isClear(pack, view, panels)) << where;
        EXPECT_GE(leaderFromTheTop, leastRoom) << where;
        if (each.isPacksRoomLeft) EXPECT_GE(pack.y - kQuickBar.top(), packsRoom) << where;
    }
}
