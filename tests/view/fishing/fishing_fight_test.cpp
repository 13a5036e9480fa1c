/*
 * Steps a fishing fight by hand, without a screen, and checks its window, the pull, the catch and
 * the flight. fishWith() gives the fish's row, and lowest() takes chance out, so that exact
 * numbers can be compared. Tests set power directly when they need it in or out of the window,
 * then call step(), which is one update of the fight.
 */
#include "view/fishing/fishing_fight.h"

#include <gtest/gtest.h>

namespace {

using Outcome = FishingFight::Outcome;

// The defaults make a fish that needs 100 progress, flees at 10 and is slow to turn manic. Tests
// change just the values they are about.
Row fishWith(int tensionMin, int tensionMax, int fleeMax = 10, double fightMania = 1000) {
    return Row::of({{"fight_max", 100},
                    {"flee_max", fleeMax},
                    {"flee_speed", 2},
                    {"fight_mania", fightMania},
                    {"mania_tired", 1},
                    {"tension_min", tensionMin},
                    {"tension_max", tensionMax},
                    {"mania_tension_ratio", 0.5},
                    {"mania_move_ratio", 0.5}});
}

/// Draws that always give the low end, so that the window is fixed and the fish still.
FishingFight::Draws lowest() {
    // One draw for fractions and one for whole numbers, both handing back their lower bound.
    return {[](double low, double) { return low; }, [](int low, int) { return low; }};
}

/// Updates, holding the power in the middle of the window, until the fight ends or `most` updates have passed.
int holdInWindow(FishingFight& fight, int most = 10000) {
    int updates = 0;
    // The limit on updates ends the loop even if the fight does not, so a fight that stalls fails
    // a check instead of hanging.
    while (fight.outcome == Outcome::Fighting && updates < most) {
        // Set anew before each step, because the step may move both the power and the window.
        fight.power = fight.tensionPos;
        fight.step();
        ++updates;
    }
    return updates;
}

TEST(FishingFight, AWideWindowOfEightyEightPercentIsSeventyUnitsAboutTheMiddle) {
    const FishingFight fight(fishWith(88, 88), 1, false, lowest());
    // 88% of the scale of 80 is 70.4, taken as 70 units. Around a middle of 40 the window runs
    // from 5 to 75.
    EXPECT_EQ(fight.tensionPowerTarget, 70);
    EXPECT_EQ(fight.tensionPosTarget, 40);
    EXPECT_EQ(fight.tensionPower, 70) << "the first window is set at once";
}

TEST(FishingFight, HoldingThePullRaisesThePowerToTheTopOfItsScaleAndLettingGoLowersItToNothing) {
    // A guided fight, so the fish cannot get away while the power is outside the narrow window.
    FishingFight fight(fishWith(10, 10), 1, true, lowest());
    EXPECT_EQ(fight.powerMax, 80);
    fight.setPulling(true);
    double last = fight.power;
    for (int update = 0; update < 200; ++update) {
        fight.step();
        EXPECT_GE(fight.power, last) << "update " << update;
        last = fight.power;
    }
    EXPECT_EQ(fight.power, 80) << "the pull eases toward 2 a frame and stops at the top";
    fight.setPulling(false);
    for (int update = 0; update < 200; ++update) fight.step();
    EXPECT_EQ(fight.power, 0);
}

TEST(FishingFight, TheCatchTakesTheSameUpdatesAtAnyDisplayRateAndProgressStaysInBounds) {
    FishingFight fight(fishWith(60, 60), 0.5, false, lowest());
    // The fish's 100 times the factor 0.5.
    EXPECT_EQ(fight.total, 50) << "the rod's factor shortens the fight";
    EXPECT_EQ(holdInWindow(fight), 50) << "one frame of progress in each update, at a fixed 60 a second";
    EXPECT_EQ(fight.outcome, Outcome::Caught);
    EXPECT_EQ(fight.progress, fight.total);
}

TEST(FishingFight, AFishFleesOnlyOnceThePowerHasBeenInTheWindowAndNeverInAGuidedFight) {
    struct Case {
        const char* what;
        bool isGuided;
        bool touchesWindow;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a fish never reached does not count toward fleeing", false, false, Outcome::Fighting},
        {"a fish let go after a touch flees", false, true, Outcome::Escaped},
        {"a guided fight cannot be lost", true, true, Outcome::Fighting},
    };
    for (const Case& test : cases) {
        FishingFight fight(fishWith(20, 20, 5), 1, test.isGuided, lowest());
        if (test.touchesWindow) {
            fight.power = fight.tensionPos;
            fight.step();
            EXPECT_TRUE(fight.fleeReady) << test.what;
        }
        fight.power = 0;
        fight.setPulling(false);
        // 500 updates are far beyond the 5 at which this fish flees, so a fight still going by
        // then was not counting toward an escape, or could not be lost.
        for (int i = 0; i < 500 && fight.outcome == Outcome::Fighting; ++i) {
            // Held at 0 and so outside the window, whatever the last step did to it.
            fight.power = 0;
            fight.step();
            EXPECT_GE(fight.progress, 0) << test.what;
        }
        EXPECT_EQ(fight.outcome, test.outcome) << test.what;
    }
}

TEST(FishingFight, TheFleeCounterRisesOnePerUpdateAndFallsByAtLeastOne) {
    // The limit of 100 lets the counter rise to 3 without ending the fight.
    FishingFight fight(fishWith(20, 20, 100), 1, false, lowest());
    fight.power = fight.tensionPos;
    fight.step();
    // The step in the window has armed the fleeing but also gained some progress, which is put
    // back to nothing before the counting starts.
    fight.progress = 0;
    for (int i = 0; i < 3; ++i) {
        fight.power = 0;
        fight.step();
    }
    EXPECT_EQ(fight.fleePower, 3);
    fight.power = fight.tensionPos;
    fight.step();
    // One update back in the window takes 1 off: 3 - 1 = 2.
    EXPECT_EQ(fight.fleePower, 2);
}

TEST(FishingFight, AFishWhoseManiaIsZeroIsManicFromItsFirstDash) {
    // The last argument sets the mania threshold to 0, so the first dash is enough to reach it.
    FishingFight fight(fishWith(40, 40, 10, 0), 1, false, lowest());
    EXPECT_TRUE(fight.dash());
    // 40% of 80 is 32, and the mania factor of 0.5 halves it to 16.
    EXPECT_EQ(fight.tensionPowerTarget, 16) << "a manic window is narrowed by its factor: 40% x 0.5 of 80";
}

}
