/*
 * Checks that the score's colour is the health colour of the share not chosen: 3 of 6 reads as
 * health 0.5.
 */
#include "model/hero/info_hero.h"
#include "view/naraka/naraka_modes.h"

#include <gtest/gtest.h>

namespace {

TEST(NarakaScoreColor, GoesFromGreenToRedAndReadsNoPointsAtAllAsNoneChosen) {
    const struct {
        int chosen, all;
        double health;
    } cases[] = {{0, 6, 1}, {3, 6, 0.5}, {6, 6, 0}, {0, 0, 1}};
    for (const auto& [chosen, all, health] : cases) {
        EXPECT_EQ(narakaScoreColor(chosen, all), InfoHero::getHpColor(health)) << chosen << "/" << all;
    }
}

}
