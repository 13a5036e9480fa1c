/*
 * Tests the numbers that the campfire shows and the rewards it promises. fixNumbers is called
 * directly with made-up times and a target, while getRewards reads what getInfo fetched after the
 * test changed the account's score and the world's fire.
 */
#include "driver/game_fixture.h"
#include "model/campfire/info_campfire.h"
#include "proto/campfire.h"
#include "standin/dungeon.h"

#include <gmock/gmock.h>

namespace {

// Kept as a double, since the cases place the present at fractions of a week.
constexpr double kWeek = 7 * 86400.0;
constexpr double kEnd = 1000 * kWeek;

using CampfireModel = GameFixture;

TEST_F(CampfireModel, TheShownNumbersFollowTheCurveOnlyWhileTheRealOnesLagBehind) {
    struct Case {
        std::int64_t target, users, score;
        double weekDone;
        std::int64_t shownUsers, shownScore;
    };
    // Where the curve leads, the score grows in step with the users: 2000 * 425 / 100 = 8500.
    // Without users there is no ratio, so the score of 70 stays. With 900 real users the curve
    // lies behind and both real numbers show.
    const Case cases[] = {
        {1000, 100, 2000, 0.5, 425, 8500}, {1000, 900, 2000, 0.5, 900, 2000}, {1000, 100, 2000, 0, 100, 2000},
        {400, 0, 70, 0.5, 150, 70},        {1000, 100, 2000, 2, 550, 11000},
    };
    for (const Case& c : cases) {
        // The present is counted from the week's start: 0 is its beginning, 0.5 its middle and 2 a
        // whole week past its end.
        const auto shown = InfoCampfire::fixNumbers({.user_num = c.users, .score = c.score}, c.target, kEnd,
                                                    kEnd - kWeek + c.weekDone * kWeek);
        EXPECT_EQ(shown.fixed_user_num, c.shownUsers) << c.users << " at " << c.weekDone;
        EXPECT_EQ(shown.fixed_score, c.shownScore) << c.users << " at " << c.weekDone;
    }
    const auto off = InfoCampfire::fixNumbers({.user_num = 100, .score = 2000}, 0, kEnd, kEnd - kWeek / 2);
    EXPECT_FALSE(off.fixed_user_num) << "without a target the server's numbers show";
}

TEST_F(CampfireModel, TheLevelAndTheRewardsComeFromTheFireAndTheScoreBand) {
    EXPECT_EQ(InfoCampfire::getLevel(0), 1);
    EXPECT_EQ(InfoCampfire::getLevel(200), 2);
    EXPECT_EQ(InfoCampfire::getLevel(1e9), 5);

    logIn();
    EXPECT_TRUE(InfoCampfire::getRewards().empty()) << "nothing before the fire is known";
    // Writes both scores on the server's side, then fetches them as the client would. The player's
    // score picks the band and the total sets the fire's level.
    const auto collect = [this](std::int64_t score, std::int64_t total) {
        account().state<proto::campfireInfo>().score = score;
        auto& week = server().world().state<proto::campfireWeek>();
        week.fire.edit().score = total;
        week.fire.edit().level = InfoCampfire::getLevel(static_cast<double>(total)).value_or(1);
        reload();
        InfoCampfire::getInfo({});
        settle();
        std::vector<int> ids;
        for (const ItemCount& reward : InfoCampfire::getRewards()) ids.push_back(reward.base_id);
        return ids;
    };
    // Bands of 50, 200, 200 and no end: a score of 120 falls in the first 200 band, 600 in the last.
    EXPECT_THAT(collect(120, 0), testing::ElementsAre(100100, 300401));
    EXPECT_THAT(collect(600, 5000), testing::ElementsAre(100100, 400101, 300402, 100200));
    // Comes last because the account keeps the layer it has reached, which would change the
    // earlier results.
    standin::reachLayer(account(), 12, 12);
    EXPECT_THAT(collect(120, 5000), testing::ElementsAre(100100, 400101, 300401))
        << "past abyss level 10 the rows below it no longer hold";
}

}
