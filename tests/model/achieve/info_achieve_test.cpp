/*
 * Checks how achievement chains turn the player's records into a list per label, a count of done
 * steps and red dots. Records enter as a query's reply or as a push, and the getters combine them
 * with the rows of the achievement sheet. A record holds the last step done, so the step in
 * progress is the one after it.
 */
#include "driver/game_fixture.h"
#include "model/achieve/info_achieve.h"
#include "proto/achieve.h"

#include <gmock/gmock.h>

namespace {

using Achievements = GameFixture;
using proto::achieveInfo;

constexpr int kGrowth = 1;
/// The smith's chain has steps 1011 to 1013; 102 waits for it; the hiring chain 201 has steps 2011 to 2013.
constexpr int kSmith = 101, kTempered = 102, kHiring = 201;

// Keeps the list's order, so comparing the result checks sorting as well as content.
std::vector<int> shownRows(const InfoAchieve::List& list) {
    std::vector<int> rows;
    for (const auto& item : list.items) rows.push_back(item.row.id());
    return rows;
}

void loadChains(std::vector<achieveInfo> records) {
    InfoAchieve::onQuery({.list = std::move(records)});
}

TEST_F(Achievements, TheCurrentStepShowsAndDoneStepsCountUnderEveryLabel) {
    logIn();
    struct Case {
        const char* what;
        std::vector<achieveInfo> records;
        std::vector<int> shown; // under the growth label
        int done;
    };
    // Smith at step 1 shows row 1012, the row of step 2. The last case adds 1 smith step and 2
    // hiring steps, so done is 3 although hiring has no row under growth.
    const std::vector<Case> cases = {
        {"no records: every chain starts at its first step", {}, {1011}, 0},
        {"step 1 of 3 done: step 2 shows, step 3 neither shows nor counts",
         {{.achieve_id = kSmith, .step = 1, .count = 40}},
         {1012},
         1},
        {"a finished chain shows nothing, counts all its steps, and opens the chain that waits for it",
         {{.achieve_id = kSmith, .step = 3, .count = 40}},
         {1021},
         3},
        {"done steps of other labels count too",
         {{.achieve_id = kSmith, .step = 1, .count = 0}, {.achieve_id = kHiring, .step = 2, .count = 0}},
         {1012},
         3},
    };
    for (const Case& c : cases) {
        loadChains(c.records);
        const auto list = InfoAchieve::getList(kGrowth);
        EXPECT_EQ(shownRows(list), c.shown) << c.what;
        EXPECT_EQ(list.done, c.done) << c.what;
    }
    EXPECT_FALSE(InfoAchieve::isFinished(kTempered)) << "a chain without a record is not finished";
    // The last case left smith's record at step 1, so this 3 comes from the chain's rows and not
    // from progress.
    EXPECT_EQ(InfoAchieve::getMaxStep(kSmith), 3);
}

TEST_F(Achievements, ClaimableStepsSortFirstAndMakeTheRedDots) {
    logIn();
    // Smith must stand at its last step, 3, or chain 102 stays closed and its first step gives no
    // dot.
    loadChains({{.achieve_id = kSmith, .step = 3, .count = 60},
                {.achieve_id = kTempered, .step = 0, .count = 60},
                {.achieve_id = kHiring, .step = 0, .count = 1}});
    // Step 1021 (value 50) is reached, so it is claimable on the growth label; hiring's first step on companions.
    const auto labels = InfoAchieve::getLabelList();
    ASSERT_EQ(labels.size(), 3U);
    EXPECT_EQ(labels[0].redot, 1);
    EXPECT_EQ(labels[1].redot, 1);
    EXPECT_EQ(labels[2].redot, 0);
    EXPECT_EQ(InfoAchieve::countRedot(), 2);

    // A push replaces the chain's record whole: a record without a count reads 0.
    InfoAchieve::sync({.list = std::vector{achieveInfo{.achieve_id = kHiring, .step = 1}}});
    EXPECT_EQ(InfoAchieve::getAchieveInfo(kHiring).count, 0);
    // With its count down from 1 to 0, hiring loses its dot. Chain 102 was not in the push and
    // keeps its own.
    EXPECT_EQ(InfoAchieve::countRedot(), 1);
}

TEST_F(Achievements, ATargetOfZeroReadsAsDoneAndSortsByProgressThenChain) {
    logIn();
    patchSheet("achievement", "2011", "value", Cell::parse("0"));
    // Moves hiring's first step to the growth label, so that both chains sort in one list. By
    // chain number alone 1012 would come first, as 101 is below 201.
    patchSheet("achievement", "2011", "label", Cell::parse("1"));
    loadChains({{.achieve_id = kSmith, .step = 1, .count = 4}});
    const auto list = InfoAchieve::getList(kGrowth);
    // 2011 has nothing to reach: progress 1 and claimable, ahead of 1012 at 4 of 5.
    EXPECT_EQ(shownRows(list), (std::vector{2011, 1012}));
    EXPECT_DOUBLE_EQ(InfoAchieve::progressOf(list.items[0]), 1);
    EXPECT_TRUE(InfoAchieve::isClaimable(list.items[0]));
    EXPECT_DOUBLE_EQ(InfoAchieve::progressOf(list.items[1]), 0.8);
    EXPECT_EQ(InfoAchieve::getLabelList()[0].redot, 1);
}

}
