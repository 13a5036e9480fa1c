/*
 * Checks how the guild war's calendar is turned into steps, and how rounds, results, zones and
 * bans are looked up. The expected times are read from RefreshManager's sections for the current
 * month, not written as fixed dates, so the checks compare two views of the same calendar.
 */
#include "driver/game_fixture.h"
#include "model/union/info_union_war.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

namespace {

namespace RT = RefreshManager::TYPE;
namespace STEP = InfoUnion::UNION_WAR_STEP;

class UnionWarSeason : public GameFixture {
protected:
    // For enrolment the moments are its opening and its close. For a round they are the end of the
    // setting-up, the start of the fight and its end.
    std::vector<double> moments(int type, double at) { return RefreshManager::getSection(type, at).moments; }
};

TEST_F(UnionWarSeason, TheStepFollowsTheCalendarToTheSecondFromEnrolmentToTheNextSeason) {
    const double now = Time::now();
    const std::vector<double> enroll = moments(RT::UNION_WAR_ENROLL, now);
    const std::vector<double> round1 = moments(RT::UNION_WAR_ROUND_1, now);
    const std::vector<double> round2 = moments(RT::UNION_WAR_ROUND_2, now);
    const std::vector<double> round5 = moments(RT::UNION_WAR_ROUND_5, now);
    const double end = moments(RT::UNION_WAR_END, now).at(0);
    // The next enrolment lies as far from the first week of its month as this one does from the
    // first week of the present month.
    const double nextEnroll = Time::getFirstWeekTimeInNextMonth(end) + (enroll[0] - Time::getFirstWeekTimeInMonth(now));
    struct Case {
        double time;
        int step;
        double next;
        std::optional<int> round;
    };
    // Each boundary is tried on its own second and on the one beside it. A closing moment still
    // belongs to the step that it ends, so the change comes one second later.
    for (const Case& test : std::initializer_list<Case>{
             {enroll[0] - 1, STEP::INVALID, enroll[0], {}},
             {enroll[0], STEP::ENROLL, enroll[1], {}},
             {enroll[1], STEP::ENROLL, enroll[1], {}},
             {enroll[1] + 1, STEP::ROUND_SETTING, round1[0], 1},
             {round1[0], STEP::ROUND_WATING_START, round1[1], 1},
             {round1[1], STEP::ROUND_WATING_START, round1[1], 1},
             {round1[1] + 1, STEP::ROUND_FIGHTING, round1[2], 1},
             {round1[2], STEP::ROUND_FIGHTING, round1[2], 1},
             {round1[2] + 1, STEP::ROUND_SETTING, round2[0], 2},
             {round5[2], STEP::ROUND_FIGHTING, round5[2], 5},
             {round5[2] + 1, STEP::WAR_WATING_END, end, {}},
             {end, STEP::WAR_WATING_END, end, {}},
             {end + 1, STEP::INVALID, nextEnroll, {}},
         }) {
        // Half a second in, so that fractions are covered: at a close plus 0.5 the old step must
        // still hold, and half a second before the opening there is no step yet.
        const InfoUnion::WarStep step = InfoUnion::warStepAt(test.time + 0.5);
        EXPECT_EQ(step.step, test.step) << test.time - enroll[0];
        EXPECT_EQ(step.next, test.next) << test.time - enroll[0];
        EXPECT_EQ(step.round, test.round) << test.time - enroll[0];
        EXPECT_EQ(InfoUnion::isWarStepInSeason(step.step), step.step != STEP::INVALID);
    }
    EXPECT_EQ(InfoUnion::getRoundTime(2, round1[0]), round2[1]);
    // Once its fight is over, a round has no coming time, and a sixth round does not exist.
    EXPECT_EQ(InfoUnion::getRoundTime(1, round1[2] + 1), std::nullopt);
    EXPECT_EQ(InfoUnion::checkRound(6, round1[0]), std::nullopt);
}

TEST_F(UnionWarSeason, RoundsAndResultsAreNamedByHowManyGuildsAreLeft) {
    setLanguage("en");
    // Round n starts with 2^(6-n) guilds: 32 for round 1, 8 for round 3, 2 for the final.
    EXPECT_EQ(InfoUnion::roundName(1), "Last 32");
    EXPECT_EQ(InfoUnion::roundName(3), "Last 8");
    EXPECT_EQ(InfoUnion::roundName(4), "Semi-final");
    EXPECT_EQ(InfoUnion::roundName(5), "Final");
    // A result counts the rounds won, which leaves 2^(5-n) guilds: 16 after one, 4 after three, 1
    // for the champion.
    EXPECT_EQ(InfoUnion::resultName(0), "Out in the first round");
    EXPECT_EQ(InfoUnion::resultName(1), "Last 16");
    EXPECT_EQ(InfoUnion::resultName(3), "Last 4");
    EXPECT_EQ(InfoUnion::resultName(4), "Runner-up");
    EXPECT_EQ(InfoUnion::resultName(5), "Champion");
    EXPECT_EQ(InfoUnion::zoneName(0), "Peak zone");
    EXPECT_EQ(InfoUnion::zoneName(3), "Area 3");
    EXPECT_EQ(InfoUnion::zoneName(-2), "");
}

TEST_F(UnionWarSeason, AStepWithoutARowBansNothing) {
    EXPECT_TRUE(InfoUnion::warStepBan("do_betting", STEP::ROUND_FIGHTING));
    EXPECT_FALSE(InfoUnion::warStepBan("do_betting", STEP::ROUND_SETTING));
    // 555 is no step of the table, so nothing is looked up and nothing is banned.
    EXPECT_FALSE(InfoUnion::warStepBan("do_betting", 555));
    EXPECT_FALSE(InfoUnion::pveStepBan("in_battle_hero", 555));
}

}
