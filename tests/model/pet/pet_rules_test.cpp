/*
 * Runs InfoPet::getJobLevelCSV over a table of stages and job levels and compares the id of the
 * row it finds, with nullopt standing for no row.
 */
#include "driver/engine_fixture.h"
#include "model/pet/info_pet.h"

namespace {

// The wolf's line has five stages, 200040 to 200044; the cat's two, 200050 and 200051.
constexpr int kWolf = 200040, kCat = 200050;

using PetRules = EngineFixture;

TEST_F(PetRules, AStageOfTheSameLineIsFoundBothWaysAndNothingPastItsEnd) {
    struct Case {
        // The level counts from the first stage of the line, whichever stage is asked: from
        // 200042, level 2 is 200042 itself.
        int from;
        int jobLevel;
        std::optional<int> found;
    };
    const Case cases[] = {
        {kWolf, 4, kWolf + 4},   {kWolf + 4, 0, kWolf},       {kWolf + 2, 2, kWolf + 2}, {kCat, 1, kCat + 1},
        {kCat, 2, std::nullopt}, {kCat + 1, 4, std::nullopt}, {kWolf, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        const Row stage = InfoPet::getJobLevelCSV(c.from, c.jobLevel);
        EXPECT_EQ(stage ? std::optional(stage.id()) : std::nullopt, c.found) << c.from << " at " << c.jobLevel;
    }
}

}
