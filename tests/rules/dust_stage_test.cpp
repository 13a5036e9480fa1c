/*
 * Checks how a seed, a season row and a card's index decide the stage on that card. The season
 * helper builds a row without mutations or specials, which tests then override, and draw calls
 * getStageName with a picker that records what it was asked. Seed 100 is used for most cases
 * because its first four draws are pinned here: three settle the order of the columns and the
 * fourth decides on a special card.
 */
#include "driver/runtime_fixture.h"
#include "rules/dust_stage.h"
#include "runtime/random.h"

#include <gmock/gmock.h>

namespace {

using DustStage::Card;
using DustStage::Choice;

class DustStageTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        provideSheet("dust_boss", "id,dust_id,dust_level,stage_id\n1,1,5,50\n");
        provideSheet("stage", "id,terrain_id\n11,\n12,\n13,\n20,7\n50,9\n");
    }

    // Three columns that never mutate, no chance of a special card, and a starting cooldown of 5.
    static Row season(std::vector<std::pair<std::string, Cell>> extra = {}) {
        std::vector<std::pair<std::string, Cell>> cells = {
            {"id", 1},       {"stage_1", 11},      {"mutate_prob_1", 0}, {"stage_2", 12},  {"mutate_prob_2", 0},
            {"stage_3", 13}, {"mutate_prob_3", 0}, {"sp_prob", 0},       {"sp_stage", 20}, {"sp_cd_init", 5}};
        for (auto& cell : extra) {
            // A cell of the same name is replaced in place, so the row never holds a name twice; a
            // new name goes to the end.
            const auto same = std::ranges::find(cells, cell.first, &std::pair<std::string, Cell>::first);
            if (same != cells.end()) {
                same->second = cell.second;
            } else {
                cells.push_back(cell);
            }
        }
        return Row::of(cells);
    }

    /// Counts its calls and records the first draw of the generator it was given.
    Card draw(const Choice& choice) {
        return DustStage::getStageName(choice, [this](int stageID, Random& random) {
            mutatedStages.push_back(stageID);
            mutationDraws.push_back(random.next());
            return 77;
        });
    }

    // Filled by draw over the whole test. An empty list shows that the picker was not called.
    std::vector<int> mutatedStages;
    std::vector<double> mutationDraws;
};

TEST_F(DustStageTest, SeedingIsInDoublesAsOnTheServer) {
    // A seed this large would show a difference in how the product is rounded.
    EXPECT_EQ(Random(10000001).state(), 37668);
    Random hundred(100);
    // Draws are whole numbers over 65536, a power of two, so the doubles are exact and can be
    // compared with ==.
    EXPECT_EQ(hundred.next(), 26498.0 / 65536);
    EXPECT_EQ(hundred.next(), 56979.0 / 65536);
    EXPECT_EQ(hundred.next(), 48848.0 / 65536);
    EXPECT_EQ(hundred.next(), 52937.0 / 65536);
}

TEST_F(DustStageTest, TheCardsOfAChoiceShowEveryColumnOnceInTheSeededOrder) {
    // Seed 100 takes positions 1, 1 and 0 of what remains: columns 2, 3, 1.
    std::vector<int> stages;
    // The first draw is about 0.404, and times 3 that is 1.21, position 1 and so column 2. The
    // next, about 0.869 of the two left, is position 1 again, column 3. Column 1 remains.
    for (int index = 1; index <= 3; ++index) {
        stages.push_back(draw({.spCd = 2, .season = season(), .seed = 100, .enterIndex = index, .level = 1}).stageName);
    }
    EXPECT_THAT(stages, testing::ElementsAre(12, 13, 11));
    EXPECT_EQ(DustStage::getStageNum(season()), 3);
    EXPECT_EQ(draw({.spCd = 2, .season = season(), .seed = 100, .enterIndex = 2, .level = 1}),
              draw({.spCd = 2, .season = season(), .seed = 100, .enterIndex = 2, .level = 1}));
}

TEST_F(DustStageTest, TheSpecialTestTakesTheFourthDrawOnceTheCooldownIsOut) {
    // With seed 100 the special test's draw is 52937 / 65536, about 0.8078.
    const auto specials = [this](double spProb, std::int64_t spCd) {
        int count = 0;
        for (int index = 1; index <= 3; ++index) {
            const Choice choice{
                .spCd = spCd, .season = season({{"sp_prob", spProb}}), .seed = 100, .enterIndex = index};
            const Card card = draw(choice);
            if (card.isSp) {
                EXPECT_EQ(card.stageName, 20);
                EXPECT_FALSE(card.isMutate);
                EXPECT_EQ(card.terrainID, 7) << "a special stage still gets its terrain";
            }
            count += card.isSp ? 1 : 0;
        }
        return count;
    };
    // 0.8078 lies below 0.81 and above 0.80, so these two calls close in on the draw from both
    // sides.
    EXPECT_EQ(specials(0.81, 0), 1);
    EXPECT_EQ(specials(0.80, 0), 0);
    EXPECT_EQ(specials(0, 0), 0);
    EXPECT_EQ(specials(1, 1), 0) << "a running cooldown allows no special card";
}

TEST_F(DustStageTest, ALoneColumnWithASpecialHitIsTheSpecialCard) {
    // The column is sure to mutate, yet the special card takes precedence and the picker is never
    // asked.
    const Row one = Row::of({{"id", 1}, {"stage_1", 11}, {"mutate_prob_1", 1}, {"sp_prob", 1}, {"sp_stage", 20}});
    const Card card = draw({.spCd = 0, .season = one, .seed = 9, .enterIndex = 1});
    EXPECT_TRUE(card.isSp);
    EXPECT_EQ(card.stageName, 20);
    EXPECT_TRUE(mutatedStages.empty());
}

TEST_F(DustStageTest, TheEntryCardDrawsItsCooldownFromTheSeasonRow) {
    // The record's cooldown is out, but a fresh run starts with sp_cd_init.
    const Row sure = season({{"sp_prob", 1}, {"sp_cd_init", 3}});
    int specials = 0;
    for (int index = 1; index <= 3; ++index) {
        specials += draw({.spCd = 0, .season = sure, .seed = 100, .isEnter = true, .enterIndex = index}).isSp;
    }
    EXPECT_EQ(specials, 0);
    // The reverse: the record still has 4 to wait, but the row says 0, so one of the three cards
    // is special.
    const Row fresh = season({{"sp_prob", 1}, {"sp_cd_init", 0}});
    EXPECT_EQ(draw({.spCd = 4, .season = fresh, .seed = 100, .isEnter = true, .enterIndex = 1}).isSp +
                  draw({.spCd = 4, .season = fresh, .seed = 100, .isEnter = true, .enterIndex = 2}).isSp +
                  draw({.spCd = 4, .season = fresh, .seed = 100, .isEnter = true, .enterIndex = 3}).isSp,
              1);
}

TEST_F(DustStageTest, AMutationIsPickedWithTheCardsOwnSeedFromItsFirstDraw) {
    const Row mutating = season({{"mutate_prob_1", 1}, {"mutate_prob_2", 1}, {"mutate_prob_3", 1}});
    // The second card in the order of seed 100 is column 3, stage 13.
    const Card card = draw({.spCd = 2, .season = mutating, .seed = 100, .enterIndex = 2});
    EXPECT_TRUE(card.isMutate);
    EXPECT_EQ(card.mutateID, 77);
    // Asserted, not merely expected, because at(0) below needs an entry.
    ASSERT_THAT(mutatedStages, testing::ElementsAre(13));
    // A single id draws nothing, so the mutation's draw repeats the card's first.
    EXPECT_EQ(mutationDraws.at(0), Random(102).next());
}

TEST_F(DustStageTest, ABossFloorGivesItsBossWhateverTheSeed) {
    for (double seed : {1.0, 100.0, 10000001.0}) {
        // A special card would be certain here, with sp_prob 1 and no cooldown, but the boss is
        // decided first.
        const Card card = draw({.spCd = 0, .season = season({{"sp_prob", 1}}), .seed = seed, .level = 5});
        // The whole card is compared, so the terrain too stays at its default, although the sheet
        // gives stage 50 terrain 9.
        EXPECT_EQ(card, (Card{.stageName = 50, .isBoss = true}));
    }
    EXPECT_EQ(DustStage::checkBossStage(1, 5), 1);
    EXPECT_EQ(DustStage::checkBossStage(1, 4), std::nullopt);
}

}
