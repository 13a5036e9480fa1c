/*
 * Checks the hero rules against the configured sheets, mostly by passing hand-made heroInfo values
 * to InfoHero and comparing the result. The last test needs more: it fills the roster through
 * sync() and then changes InfoDungeon::run, the shared state that decides whether the roster or
 * the stage supplies the team. The expected numbers follow from the sheets, so a change of caps,
 * experience or weights there has to be carried over here.
 */
#include "driver/engine_fixture.h"
#include "model/dungeon/run.h"
#include "model/dungeon/stage_utils.h"
#include "model/hero/info_hero.h"
#include "model/tavern/info_tavern.h"

#include <gmock/gmock.h>

using namespace InfoHero;
using testing::ElementsAre;

namespace {

// The warrior's chain has its caps at 20, 50 and 306.
constexpr int kWarrior = 100020;
constexpr int kKnight = 100021;
constexpr int kMarshal = 100022;

using HeroRules = EngineFixture;

TEST_F(HeroRules, ALevelFallsIntoItsJob) {
    struct Case {
        int level;
        Tier lower;
        Tier upper;
        int jobLevel;
    };
    // A cap level belongs to two jobs at once: 20 is the last level of job 0 and the first of job
    // 1, and the flag picks the upper reading. Past it, 21 is level 21 - 20 + 1 = 2 of job 1. At
    // the last cap, 306 - 50 + 1 = 257 in job 2, or 1 in job 3, yet getJoblevel() stays at 2
    // because the chain has three jobs.
    const Case cases[] = {
        {12, {12, 0}, {12, 0}, 0}, {20, {20, 0}, {1, 1}, 1}, {21, {2, 1}, {2, 1}, 1}, {306, {257, 2}, {1, 3}, 2}};
    const heroInfo hero{.base_id = kKnight};
    for (const Case& c : cases) {
        EXPECT_EQ(getFinalLevel(hero, c.level), c.lower) << c.level;
        EXPECT_EQ(getFinalLevel(hero, c.level, true), c.upper) << c.level;
        EXPECT_EQ(getJoblevel(hero, c.level), c.jobLevel) << c.level;
    }
    EXPECT_THAT(getJobTree(kMarshal), ElementsAre(kWarrior, kKnight, kMarshal));
    EXPECT_EQ(getJobLevelCSV(kMarshal, 1).id(), kKnight);
    EXPECT_EQ(getCardOpenJobLevel(hero, 1), 0);
    // The answer is optional: job level 0 above is a real value, while here there is none.
    EXPECT_FALSE(getCardOpenJobLevel(hero, 2));
}

TEST_F(HeroRules, ExperienceAddsUp) {
    // Levels 1, 2 and 3 take 30, 48 and 71.
    EXPECT_EQ(getExpTotal(3, 5), 83);
    EXPECT_EQ(getTotalLevel(83), (Experience{3, 5, 71}));
    // 10 + 68 = 78 is exactly 30 + 48, and an exact fill moves on to the next level with 0 left
    // instead of resting at a full bar.
    EXPECT_EQ(getExpAdded(1, 10, 68), (Experience{3, 0, 71}));
    // 20 to finish level 1, 48 for level 2 and 5 into level 3.
    EXPECT_EQ(getExpDiff(1, 10, 3, 5), 73);
    EXPECT_EQ(getExpDiff(2, 10, 2, 25), 15);

    const auto lastStep = getExpDiff(295, 0, 296, 0);
    // One of the five steps leads to 296, where levels from experience end. The other four stay as
    // experience beyond the bar's size and are not lost.
    EXPECT_EQ(getExpAdded(295, 0, 5 * lastStep), (Experience{296, 4 * lastStep, lastStep}));
}

TEST_F(HeroRules, BranchesAreTheDigitsOfTheSkill) {
    heroInfo hero{.base_id = kMarshal};
    EXPECT_EQ(getSkill(hero), 11011);
    // Key 1 is the rightmost digit, so 11011 becomes 11012. The 0 under key 2 counts as no choice,
    // and that digit keeps its 1.
    hero.skill_enc[1] = 2;
    hero.skill_enc[2] = 0;
    EXPECT_EQ(getSkill(hero), 11012);

    hero.base_id = kKnight;
    // The knight is second in a chain of three, so the stage at index 1 is enabled and the one at
    // index 2 is not. The locked stage describes both of its branches on separate lines.
    const auto stages = getSkillDescList(getSkill(hero), &hero);
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_TRUE(stages[1].enabled);
    EXPECT_FALSE(stages[2].enabled);
    EXPECT_THAT(stages[2].desc, testing::ContainsRegex("1.*\n.*2"));
}

TEST_F(HeroRules, PerksAreOneToATierAndEarnedByPeakSteps) {
    // The "x" is not a number and must not upset the ids around it. Ids 1 and 2 compete for one
    // place, where 2 wins, so a single point counts as spent: 2 earned - 1 = 1 unspent.
    heroInfo hero{.base_id = kMarshal, .level = 296, .perks = "1,x,2"};
    EXPECT_EQ(getStar(hero).type, STAR_TYPE::NORMAL);
    EXPECT_EQ(getPerkPoints(hero).unspent, 0);

    hero.level = 302;
    EXPECT_EQ(getStar(hero).count, 2);
    EXPECT_EQ(getPerkList(hero).at(0).id, 2);
    EXPECT_EQ(getPerkPoints(hero).earned, 2);
    EXPECT_EQ(getPerkPoints(hero).unspent, 1);
}

TEST_F(HeroRules, AHeroWaitingAtItsCapIsShownTheSigilSetBelow) {
    const heroInfo waiting{.base_id = kWarrior, .level = 20};
    // Level 20 is read both ways again: without the flag the hero gets set 2, with it set 1. At
    // level 1 there is no set at all, hence the optional result.
    EXPECT_EQ(getSigilSet(waiting).id(), 2);
    EXPECT_EQ(getSigilSet(waiting, true).id(), 1);
    EXPECT_FALSE(getSigilSet({.base_id = kWarrior, .level = 1}));
}

TEST_F(HeroRules, PersonalitiesOfTheClassComeFirst) {
    EXPECT_THAT(getAffixList({.base_id = kKnight, .gender = 0}), ElementsAre(40, 1, 2, 3, 4, 5));
    EXPECT_THAT(getAffixList({.base_id = 100030, .gender = 1}), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(getAffixList({.base_id = 100061, .gender = 1}), ElementsAre(40, 2, 1));
}

TEST_F(HeroRules, LooksAndColoursBearOddValues) {
    EXPECT_THAT(getAvatarHideMap({.avatar_hide = "[1,5,8,9]"}), ElementsAre(5, 8));
    // A text that does not parse hides nothing; the 5 before the break is not salvaged.
    EXPECT_THAT(getAvatarHideMap({.avatar_hide = "[5"}), testing::IsEmpty());
    EXPECT_EQ(getQualityColor(99), engine::kWhite);
    EXPECT_EQ(getHpColor(1.5), engine::Color(0, 255, 0));
    // Green stays full in the upper half while red grows with the loss: (1 - 0.75) * 2 * 255 =
    // 127.5, cut to 127. Shares outside 0 to 1 are clamped, as the lines around this one show.
    EXPECT_EQ(getHpColor(0.75), engine::Color(127, 255, 0));
    EXPECT_EQ(getHpColor(-1), engine::Color(255, 0, 0));
}

TEST_F(HeroRules, APlugInMovesOddsFromTheLowestQualityToTheTop) {
    // The weights are 300, 550 and 150.
    const auto odds = InfoTavern::oddsAt(1, 50);
    EXPECT_EQ(odds.topQuality, 2);
    ASSERT_EQ(odds.chances.size(), 3u);
    // The plug-in moves 0.075 from one end to the other: 0.300 - 0.075 and 0.150 + 0.075 meet at
    // 0.225.
    EXPECT_DOUBLE_EQ(odds.chances.front().prob, 0.225);
    EXPECT_DOUBLE_EQ(odds.chances.back().prob, 0.225);
}

TEST_F(HeroRules, AStageMaySetTheTeamWhilePositionsStayTheRosters) {
    // Position 0 means the bench, so hero 12 is owned but not in the team.
    sync({.list = std::vector<heroInfo>{{.id = 11, .base_id = kWarrior, .level = 10, .pos = 1},
                                        {.id = 12, .base_id = kWarrior, .level = 5, .pos = 0},
                                        {.id = 13, .base_id = kWarrior, .level = 3, .pos = 2}}});
    const auto ids = [](const auto& heroes) {
        std::vector<HeroId> found;
        for (const auto& hero : heroes) found.push_back(hero->id);
        return found;
    };
    const auto positions = [] {
        std::map<int, HeroId> found;
        for (const auto& [pos, hero] : getTeamInPos()) found[pos] = hero->id;
        return found;
    };
    EXPECT_THAT(ids(getTeam()), ElementsAre(11, 13));
    EXPECT_EQ(getTeamMainLevel(), 6);

    InfoDungeon::run.identity = {.type = InfoDungeon::TYPE::STAGE, .dungeonID = "1"};
    // The solo stage names its hero in its own data, which overrides the roster even for a benched
    // hero and seats him at position 1. getHeroByPos() keeps answering from the roster, so
    // position 1 is still hero 11 there.
    InfoDungeon::run.stage = {InfoDungeon::STAGE_TYPE::UNION_SOLO, 1, Value::object({{"hero_id", 12}})};
    EXPECT_THAT(ids(getTeam()), ElementsAre(12)) << "the soloist, from the bench";
    EXPECT_EQ(countTeam(), 1);
    EXPECT_THAT(positions(), ElementsAre(testing::Pair(1, 12)));
    EXPECT_EQ(getHeroByPos(1)->id, 11);

    InfoDungeon::run.identity.dungeonID = "2"; // a stage with a team of its own
    // The solo stage has to be cleared first, or its hero would go on deciding the team.
    InfoDungeon::run.stage = {};
    StageUtils::initFixed(1, 77);
    const auto fixed = ids(StageUtils::getFixedHero());
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(ids(getTeam()), fixed);
    // The fixed heroes are seated from position 1 in list order, while getHeroByPos(2) still finds
    // the roster's 13.
    EXPECT_THAT(positions(), ElementsAre(testing::Pair(1, fixed[0]), testing::Pair(2, fixed[1])));
    EXPECT_EQ(getHeroByPos(2)->id, 13);
    EXPECT_EQ(getTeamMainLevel(), 6) << "of the roster";
}

}
