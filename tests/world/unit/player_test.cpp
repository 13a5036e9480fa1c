/*
 * Steers the party's own player over small grids by stick, free direction, tap and ready-made
 * path, and checks where it halts and how its followers trail it. A W in a grid is a wall, and a
 * tile's tag is column_row. The ways of walking hand over to one another, so one must end before
 * another moves the player. Walks are played frame by frame, at about 12 pixels a frame at full
 * speed. Announcements of near characters collect in the fixture until a test takes them.
 */
#include "driver/unit_fixture.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "world/map/map_focus.h"

#include <numbers>

namespace {

// Directions on the grid.
constexpr int kDown = 2;
constexpr int kLeft = 4;
constexpr int kRight = 8;

constexpr int kGuard = 10051;
constexpr int kMerchant = 10009;
constexpr int kLibrary = 10017;

class PlayerTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        loadOpenGround(9);
        // An announcement becomes one string: the keys of the units, each followed by a space,
        // after a "!" if it is forced. A forced one for 10017 gives "!10017 ", and one that lists
        // nobody gives an empty string, which differs from no announcement at all.
        notify::safeRegister(scene().get(), Player::kNearNpcChange, [this](const Player::NearChange& change) {
            std::string names = change.force ? "!" : "";
            for (const auto& unit : change.units) names += unit->data.key() + " ";
            announced.push_back(names);
        });
    }

    /// The lists of near characters since the last call; a forced one begins with "!".
    std::vector<std::string> takeAnnounced() {
        frames(3);
        return std::exchange(announced, {});
    }

    std::vector<std::string> announced;
};

using Lists = std::vector<std::string>;

TEST_F(PlayerTest, ABlockedStepSlipsRoundACornerOnlyIfThereIsJustOneWay) {
    struct Case {
        std::vector<std::string> rows;
        int direction;
        std::string target;
    };
    // From 1_1, `WW.` below leaves the right as the one way round, so the player goes to 2_1. With
    // `.W.` below, both sides are open, and with `..W` beside it and `WW.` below, neither leads
    // on; in both cases it stays.
    const Case cases[] = {
        {{"...", "...", "..."}, kDown, "1_2"}, {{"...", "...", "WW."}, kDown, "2_1"},
        {{"...", "...", ".WW"}, kDown, "0_1"}, {{"...", "...", ".W."}, kDown, ""},
        {{"...", "..W", "WW."}, kDown, ""},    {{"....", "....", ".W..", "...."}, 1, "2_1"},
    };
    for (const auto& [rows, direction, target] : cases) {
        loadGrid(rows);
        const auto point = walker<Player>(1, 1)->getDirectionPoint(direction);
        EXPECT_EQ(point ? map->mapToTile(*point)->tag : "", target) << rows[2];
    }
}

TEST_F(PlayerTest, ItStopsInFrontOfACharacterThatItCanTalkTo) {
    // Both characters block the tile below while the right side is open. The guard is slipped
    // round like a wall; in front of the merchant the player stays, so that it can talk to him.
    for (const auto [id, slips] : {std::pair{kMerchant, false}, std::pair{kGuard, true}}) {
        loadGrid({"...", "...", "W.."});
        character(id, 1, 2);
        EXPECT_EQ(walker<Player>(1, 1)->getDirectionPoint(kDown).has_value(), slips);
    }
}

TEST_F(PlayerTest, LettingGoFinishesTheStep) {
    const auto player = walker<Player>(1, 1);
    player->goDirection(kRight);
    frames(10);
    EXPECT_FALSE(send(player, 1, 5));
    player->stopDirection(true);
    framesUntilStill(player);
    EXPECT_NEAR(player->x, map->tileToMap(3, 1).x, 1e-6);
    EXPECT_EQ(player->action, "idle");

    // Half of 12 pixels a frame is 6, so four frames cover 24.
    global.speedPercent = 0.5;
    player->goDirection(kDown);
    frames(4);
    EXPECT_NEAR(player->y - map->tileToMap(3, 1).y, 4 * 6, 1e-6);
}

TEST_F(PlayerTest, ATapEndsTheStepOfTheStickAndTheStickEndsAWalk) {
    // What is left of a frame at the end of a leg is walked in the next one.
    constexpr double kLongestStride = 2 * 12;
    const auto player = walker<Player>(1, 1);
    // Gives the longest way covered in one frame. Were two walks to move the player in the same
    // frame, or one to jump it to a tile, this would exceed the bound. The frame limit ends the
    // loop if the player never comes to rest.
    const auto longestStride = [&] {
        double longest = 0;
        for (int frame = 0; frame < 120 && player->moving; ++frame) {
            const MapPoint before = player->position();
            frames(1);
            longest = std::max(longest, GeomPlane::distance(before, player->position()));
        }
        return longest;
    };
    player->goDirection(kRight);
    frames(3);
    player->stopDirection(true);
    EXPECT_TRUE(send(player, 1, 5));
    EXPECT_LE(longestStride(), kLongestStride);
    EXPECT_EQ(player->tile->tag, "1_5");

    EXPECT_TRUE(send(player, 5, 5));
    frames(3);
    player->goDirection(kDown);
    frames(2);
    player->stopDirection(true);
    EXPECT_LE(longestStride(), kLongestStride);
    EXPECT_TRUE(player->path.empty());
    EXPECT_TRUE(player->checkTileCenter());
}

TEST_F(PlayerTest, OneWalkMovesItAtATimeAndTheNextStartsWhereItStands) {
    // An angle in radians here, not the direction code of the same name above; pi / 2 points
    // towards growing y.
    constexpr double kDown = std::numbers::pi / 2;
    constexpr double kLongestStride = 2 * 12;
    const auto player = walker<Player>(1, 1);
    // The step that the stick was finishing ends where free steering takes over, which goes straight down from there.
    player->goDirection(kRight);
    frames(3);
    player->stopDirection(true);
    player->goFreeDirection(kDown);
    const double column = player->x;
    const double row = player->y;
    frames(10);
    EXPECT_DOUBLE_EQ(player->x, column);
    EXPECT_GT(player->y, row);

    // A tap ends free steering, and the walk alone brings the player to the tile.
    ASSERT_TRUE(send(player, 5, 5));
    double longest = 0;
    for (int frame = 0; frame < 240 && player->moving; ++frame) {
        const MapPoint before = player->position();
        frames(1);
        longest = std::max(longest, GeomPlane::distance(before, player->position()));
    }
    EXPECT_LE(longest, kLongestStride);
    EXPECT_EQ(player->tile->tag, "5_5");
    const MapPoint arrived = player->position();
    frames(10);
    EXPECT_EQ(player->position(), arrived);
    EXPECT_EQ(player->mover.holder(), UnitMover::Walk::None);
}

TEST_F(PlayerTest, AHeldDirectionIsTakenUpWhenTheLastLockGoes) {
    const auto player = walker<Player>(1, 1);
    const auto movesOn = [&] {
        const double before = player->x;
        frames(3);
        return player->x > before;
    };
    player->goDirection(kRight);
    EXPECT_TRUE(movesOn());
    // Locks are told apart by name: with `a` off, `b` still holds the player. The held direction
    // is remembered meanwhile, so no new goDirection() is needed.
    player->setGoDirectionLocked("a", true);
    player->setGoDirectionLocked("b", true);
    player->setGoDirectionLocked("a", false);
    EXPECT_FALSE(movesOn());
    player->setGoDirectionLocked("b", false);
    EXPECT_TRUE(movesOn());

    player->setGoDirectionLocked("a", true);
    // Letting go while locked forgets the direction, so clearing the locks starts nothing.
    player->stopDirection(true);
    player->clearGoDirectionLocked();
    EXPECT_FALSE(movesOn());
}

TEST_F(PlayerTest, AFreeWalkEndsAtTheWall) {
    loadGrid({"....W."});
    const auto player = walker<Player>(0, 0);
    player->goFreeDirection(0);
    frames(60);
    EXPECT_EQ(player->tile->tag, "3_0");
    player->stopFreeDirection(true);
    EXPECT_FALSE(player->moving);
}

TEST_F(PlayerTest, ItTurnsBackThroughItsFollowersInACorridor) {
    loadGrid({"......."});
    const auto player = party(4, 0);
    ASSERT_TRUE(send(player, 0, 0));
    framesUntilStill(player);
    EXPECT_EQ(player->tile->tag, "0_0");

    player->goDirection(kRight);
    framesUntilStill(player);
    EXPECT_EQ(player->tile->tag, "6_0");
    player->stopDirection(true);
    player->goDirection(kLeft);
    EXPECT_TRUE(player->moving);
    for (const auto& follower : player->getFullTrain()) EXPECT_TRUE(follower->isBlock);
}

/// A party halted between two tiles, its followers still in the corridor behind, is sent back along it, as the way
/// to a character goes: its followers, who walk in its footsteps, give way to it.
TEST_F(PlayerTest, APathBackThroughItsFollowersIsWalkedToItsEnd) {
    loadGrid({"........"});
    const auto player = party(0, 0);
    ASSERT_TRUE(send(player, 7, 0));
    // Halts on entering the last tile, before its centre is reached, so the way back starts
    // between two tiles.
    framesUntil([&] { return player->tile->tag == "7_0"; });
    player->stop(StopCode::kNone);
    const MapPoint goal = map->tileToMap(0, 0);
    Path way = MapUtils::getPathClose(goal.x, goal.y);
    ASSERT_TRUE(player->goPath(std::move(way), true));
    framesUntilStill(player);
    // A path from getPathClose() stops beside its goal: 0_0 was asked for, 1_0 is reached.
    EXPECT_EQ(player->tile->tag, "1_0");
    for (const auto& unit : player->getFullTrain()) EXPECT_TRUE(unit->isBlock);
}

TEST_F(PlayerTest, ATapOnACharacterLeadsUpToItButOneOnAnyoneElseNowhere) {
    const auto player = walker<Player>(0, 4);
    character(kLibrary, 4, 4);
    walker(2, 0);
    EXPECT_FALSE(send(player, 2, 0));
    ASSERT_TRUE(send(player, 5, 4));
    framesUntilStill(player);
    EXPECT_EQ(player->tile->tag, "3_4");

    // A touch comes in screen coordinates, so the tile is turned into a map point and then into a
    // screen point. The mark stays on the tapped tile until the player arrives.
    player->onMapTouch(map->mapToScreen(map->tileToMap(3, 7)));
    EXPECT_EQ(player->moveMark->tile->tag, "3_7");
    framesUntilStill(player);
    EXPECT_FALSE(player->moveMark);
}

TEST_F(PlayerTest, TheTrailIsSampledEvenlyHoweverFarTheLeaderMoves) {
    const auto player = walker<Player>(1, 1);
    const double start = player->x;
    // Points lie 12 pixels apart. At 6 none is due; the jump to 36 fills in 12, 24 and 36, kept
    // newest first.
    for (const double reached : {6, 36}) {
        player->draw(start + reached, player->y, true);
        player->checkTrain();
    }
    std::vector<double> offsets;
    for (const TrainPoint& point : player->getTrainPoints()) offsets.push_back(point.x - start);
    EXPECT_EQ(offsets, (std::vector<double>{36, 24, 12}));
}

TEST_F(PlayerTest, FollowersWhoWereLeftBehindWalkBackIntoFile) {
    const auto player = party(2, 1);
    const auto last = player->getTrainTails().back();
    const MapPoint left = last->position();
    player->lockTrain(true);
    send(player, 7, 1);
    framesUntilStill(player);
    EXPECT_EQ(last->position(), left);

    player->lockTrain(false);
    player->setGoDirectionLocked("campfire", true);
    bool hasRegrouped = false;
    player->regroupTrain([&] { hasRegrouped = true; });
    // More than 30 frames show that the followers walk back rather than jump. Point 15 lies about
    // 15 * 12 = 180 pixels of trail behind the newest one, and is the last follower's place in the
    // file.
    EXPECT_GT(framesUntil([&] { return hasRegrouped; }), 30);
    EXPECT_NEAR(last->x, player->getTrainPoints().at(15).x, 1e-6);
    EXPECT_FALSE(player->isGoDirectionLocked());
    EXPECT_FALSE(Map::NO_UNIT_BLOCK);
}

TEST_F(PlayerTest, AMapThatGoesDuringARegroupLeavesUnitsBlocking) {
    party(4, 4)->regroupTrain();
    leaveMap();
    // The switch is static and outlives the map, so an unfinished regroup must give it back.
    EXPECT_FALSE(Map::NO_UNIT_BLOCK);
}

TEST_F(PlayerTest, ALargeCharacterIsNearWhileAnyOfItsTilesIs) {
    character(kLibrary, 4, 2);
    character(kGuard, 2, 0);
    const auto player = walker<Player>(1, 1);
    const auto walkTo = [&](int column) {
        send(player, column, 1);
        framesUntilStill(player);
        return takeAnnounced();
    };
    // The guard at 2_0 is passed closely but not listed. At column 6 the library is still near, so
    // the list is unchanged and nothing is announced.
    EXPECT_EQ(walkTo(3), Lists{"10017 "});
    EXPECT_EQ(walkTo(6), Lists{});

    player->setNpcNavDisabled(true);
    // Read without taking, so this "!" turns up again in the next list. Disabling announces an
    // empty list at once; enabling announces the near characters by force, though the player has
    // not moved.
    EXPECT_EQ(announced, Lists{"!"});
    player->setNpcNavDisabled(false);
    EXPECT_EQ(takeAnnounced(), (Lists{"!", "!10017 "}));
    EXPECT_EQ(walkTo(7), Lists{""});
}

}
