/*
 * Checks the bookkeeping of emulator runs without playing a battle: results are passed in as win
 * or loss with a length in frames. One half feeds book, which decides whether a team passes, rises
 * a level, drops out or fights on; the other feeds bookMyteam, which averages a level's battles
 * into a row. Both keep their state in the team or data object between calls, so the order of
 * calls matters. The tables made from them are compared as exact text.
 */
#include "devtools/emu/emu_runs.h"
#include "driver/runtime_fixture.h"

#include <gmock/gmock.h>

namespace {

using EmuRuns::Outcome;
using EmuRuns::TeamEntry;

/// Plays the results, each a win (true) or a loss, and returns the outcome of the last.
Outcome play(TeamEntry& team, const std::vector<bool>& results, const EmuRuns::Rules& rules) {
    // An empty list gives FightOn. Play does not stop at a decision, so a list must end with the
    // battle that decides.
    Outcome last = Outcome::FightOn;
    for (const bool isWin : results) last = EmuRuns::book(team, isWin, 600, rules);
    return last;
}

TEST(EmuRuns, RatesAreCutAfterTheDivisionAndATimesBelowOneCountsAsOne) {
    // The quotient is taken first: 0.29 times 100 is 28.999999999999996 in doubles, and the cut
    // makes it 28.
    EXPECT_EQ(EmuRuns::rate(29, 100), 28) << "29 / 100 × 100 is a little below 29 in doubles";
    EXPECT_EQ(EmuRuns::rate(57, 100), 56);
    EXPECT_EQ(EmuRuns::rate(2, 3), 66);
    EXPECT_EQ(EmuRuns::rate(1, 0), 100) << "a non-numeric `times` is 0, which counts as 1";
    EXPECT_EQ(EmuRuns::rate(0, -3), 0);
}

// The pass mark is a percentage, and teamLevel is the level expected afterwards; the team starts
// each case at 5.
struct Case {
    const char* name;
    int times;
    int pass;
    std::vector<bool> results;
    Outcome outcome;
    int teamLevel;
};

TEST(EmuRuns, AHeroLevelIsDecidedAsSoonAsItsOutcomeIsCertain) {
    // A level is lost once even winning all remaining battles cannot reach the mark. After one
    // loss of three, two wins are the best left, a rate of 66, which is below 67. In the same way
    // 29 wins of 100 count as 28 and miss a mark of 29, and the 30th win reaches it.
    const std::vector<Case> cases = {
        {"one win passes at the defaults", 1, 1, {true}, Outcome::Passed, 5},
        {"one loss raises the level at the defaults", 1, 1, {false}, Outcome::Raised, 6},
        {"one loss of three at 67 raises at once", 3, 67, {true, false}, Outcome::Raised, 6},
        {"two wins of three at 67 fight on", 3, 67, {true, true}, Outcome::FightOn, 5},
        {"three wins of three at 67 pass", 3, 67, {true, true, true}, Outcome::Passed, 5},
        {"29 wins of 100 do not pass at 29", 100, 29, std::vector<bool>(29, true), Outcome::FightOn, 5},
        {"the 30th win passes at 29", 100, 29, std::vector<bool>(30, true), Outcome::Passed, 5},
        {"a times of 0 counts as 1", 0, 50, {true}, Outcome::Passed, 5},
    };
    for (const Case& c : cases) {
        TeamEntry team{.id = 1, .teamLevel = 5};
        EXPECT_EQ(play(team, c.results, {.times = c.times, .pass = c.pass, .topHeroLevel = 99, .challengeLevel = 8}),
                  c.outcome)
            << c.name;
        EXPECT_EQ(team.teamLevel, c.teamLevel) << c.name;
    }
}

TEST(EmuRuns, TheTwentyFirstLossOfAHundredFailsAtEightyAndTheTopLevelDropsOut) {
    TeamEntry team{.id = 1, .teamLevel = 7};
    // Twenty losses still leave 80 possible wins, exactly the mark, so the run goes on. The next
    // loss leaves 79, and as the team is already at the top hero level it cannot rise and drops
    // out.
    std::vector<bool> results(20, false);
    EXPECT_EQ(play(team, results, {.times = 100, .pass = 80, .topHeroLevel = 7, .challengeLevel = 1}),
              Outcome::FightOn);
    EXPECT_EQ(play(team, {false}, {.times = 100, .pass = 80, .topHeroLevel = 7, .challengeLevel = 1}),
              Outcome::DroppedOut);
    EXPECT_TRUE(team.isLevelMax);
}

TEST(EmuRuns, APassRecordsTheMeanWinTimeAndAPassWithoutAWinRecordsZero) {
    TeamEntry team{.id = 1, .teamLevel = 3, .score = 900};
    EmuRuns::book(team, true, 1234, {.times = 1, .pass = 1, .topHeroLevel = 9, .challengeLevel = 4});
    EXPECT_EQ(team.passRecord.at(4).time, 1234);
    EXPECT_EQ(team.passLevel, 4);
    // With a mark of 0 a single loss passes. There is no win to average, so the time is 0 instead
    // of a division by zero.
    TeamEntry winless{.id = 2, .teamLevel = 3};
    EXPECT_EQ(EmuRuns::book(winless, false, 50, {.times = 1, .pass = 0, .topHeroLevel = 9, .challengeLevel = 4}),
              Outcome::Passed);
    EXPECT_EQ(winless.passRecord.at(4).time, 0);
}

class EmuRecords : public RuntimeFixture {};

TEST_F(EmuRecords, SecondsAreCutToTenthsAndTheOverlevelRecordListsLevelsWithoutPasses) {
    provideSheet("emu_hero_team", "id,name\n1,Free\n2,Paying\n");
    // Times are in frames, 60 to the second: 1234 gives 20.5666 and is cut to 20.5, while 60 gives
    // a plain 1. Level 2 has no pass, yet it keeps its row so that the list runs on without a gap.
    TeamEntry first{
        .id = 1,
        .passRecord = {{1, {.level = 10, .score = 500, .time = 1234}}, {3, {.level = 12, .score = 700, .time = 60}}}};
    TeamEntry second{.id = 2, .passRecord = {{3, {.level = 11, .score = 600, .time = 120}}}};
    EXPECT_EQ(EmuRuns::overlevelRecord({first, second}),
              "深渊等级,通关等级_1,通关战力_1,战斗时间_1,通关等级_2,通关战力_2,战斗时间_2\r\n"
              "1,10,500,20.5,,,\r\n"
              "2,,,,,,\r\n"
              "3,12,700,1,11,600,2");
    EXPECT_EQ(EmuRuns::overlevelRecord({TeamEntry{.id = 1}}), "") << "nothing before a pass";
    const std::string fixed = EmuRuns::fixedRecord({first, second}, 1);
    EXPECT_EQ(fixed, "挑战等级,队伍id,队伍名字,通关等级,通关战力,战斗时间\r\n1,1,Free,10,500,20.5\r\n")
        << "a team without a pass at the level gives an empty line";
}

TEST(EmuRuns, OwnTeamRowsAverageTheLevelAndAHeroLessTeamCountsAsAllLost) {
    EmuRuns::MyteamData data{.currentLevel = 80, .maxLevel = 100, .times = 2};
    std::vector<EmuRuns::MyteamRow> rows;
    // The first hero lost 123.456 of 1000 and the second nothing, so the mean loss is 0.061728,
    // written as 6.17%.
    const std::vector<EmuRuns::HeroLeft> heroes = {{.hp = 876.544, .maxHp = 1000}, {.hp = 1000, .maxHp = 1000}};
    EXPECT_FALSE(EmuRuns::bookMyteam(data, rows, true, 1234, heroes, 5));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].time, "20.56S") << "1234 frames are 20.5666 s, cut to hundredths";
    EXPECT_EQ(rows[0].hp, "6.17%");
    EXPECT_EQ(rows[0].die, "0%");
    EXPECT_FALSE(EmuRuns::bookMyteam(data, rows, true, 1234, {}, 5));
    EXPECT_EQ(rows[0].battleCount, 2) << "the level's row is overwritten";
    EXPECT_EQ(rows[0].die, "50%") << "a team without heroes has lost them all";
    EXPECT_EQ(rows[0].hp, "53.08%") << "(0.0617 + 1) / 2";
    // Two battles complete the level, so the level moves on by the last argument: 80 + 5 = 85.
    EXPECT_EQ(data.currentLevel, 85) << "no loss yet: the level jumps";
    EXPECT_FALSE(EmuRuns::bookMyteam(data, rows, false, 60, heroes, 5));
    EXPECT_FALSE(EmuRuns::bookMyteam(data, rows, true, 60, heroes, 5));
    EXPECT_EQ(data.currentLevel, 86) << "after a lost battle the level rises by 1 for good";
    EXPECT_TRUE(data.hasLose);
}

TEST(EmuRuns, TheOwnTeamRunStopsAfterTheFirstLevelAboveItsLast) {
    EmuRuns::MyteamData data{.currentLevel = 80, .maxLevel = 80, .times = 1};
    std::vector<EmuRuns::MyteamRow> rows;
    EXPECT_FALSE(EmuRuns::bookMyteam(data, rows, true, 60, {{.hp = 1, .maxHp = 1}}, 1));
    // The first call books level 80, which is not above maxLevel, so the run goes on to 81. The
    // second books 81 and returns true to end it. The table then lists the higher level first.
    EXPECT_TRUE(EmuRuns::bookMyteam(data, rows, true, 60, {{.hp = 1, .maxHp = 1}}, 1));
    EXPECT_EQ(rows.size(), 2U);
    EXPECT_EQ(EmuRuns::myteamRecord("队伍：a", rows),
              "队伍：a\r\n挑战等级,平均时长,血量损耗,平均阵亡,胜负\r\n81,1S,0%,0%\r\n80,1S,0%,0%");
}

}
