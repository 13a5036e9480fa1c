/*
 * Pins the week arithmetic, the seeded choices and the seal of CoreWave. Week and wave together
 * make the seed, so the tests can rebuild an expected shuffle or placement with a Random of their
 * own and compare it draw by draw. The plan tests need sheets and so run on a fixture; the others
 * call CoreWave directly.
 */
#include "driver/runtime_fixture.h"
#include "rules/core_wave.h"
#include "runtime/random.h"

#include <algorithm>

namespace {

using testing::ElementsAre;

// The figures fit floor((time + offset - 345600) / 604800) + 1. The last case comes to -604801
// before the division: rounded down it gives week -1, where rounding toward zero would give 0.
TEST(CoreWave, WeeksBeginOnMondayAtMidnightUtcAndTheOffsetMovesThemEarlier) {
    const struct {
        std::int64_t time, offset, week;
    } cases[] = {
        {345600, 0, 1},           // Monday 5 January 1970, 00:00 UTC
        {345599, 0, 0},           // a second earlier
        {345600 + 604800, 0, 2},  // a week later
        {345600 - 3600, 3600, 1}, // an hour's offset starts the week an hour sooner
        {345600 - 3601, 3600, 0},
        {0, 0, 0},                 // the epoch's Thursday
        {-604800 + 345599, 0, -1}, // before it, rounded down
    };
    for (const auto& [time, offset, week] : cases) {
        EXPECT_EQ(CoreWave::weekID(time, offset), week) << time << " " << offset;
    }
}

// The position is the week modulo the number of maps, counted from 1: 10 % 3 + 1 is 2. Week -1
// must still land within 1..3, so the remainder may not be negative. The seed is week * 100 +
// wave, 2870 * 100 + 7.
TEST(CoreWave, TheWeekPicksItsMapInTurnAndEveryMonsterOfAWaveSharesItsSeed) {
    EXPECT_EQ(CoreWave::mapPosition(10, 3), 2);
    EXPECT_EQ(CoreWave::mapPosition(11, 3), 3);
    EXPECT_EQ(CoreWave::mapPosition(12, 3), 1);
    EXPECT_EQ(CoreWave::mapPosition(-1, 3), 3);
    EXPECT_EQ(CoreWave::mapPosition(5, 0), 0) << "no map at all";
    EXPECT_EQ(CoreWave::waveSeed(2870, 7), 287007);
}

TEST(CoreWave, AGroupOffersAtMostThreeOfItsBuffsTheSameForAWeekAndWave) {
    const std::vector<int> two{11, 12};
    const std::vector<int> five{21, 22, 23, 24, 25};
    auto offered = CoreWave::waveRewards(two, 3000, 5);
    // The offer comes in shuffled order, so it is sorted before the comparison.
    std::ranges::sort(offered);
    EXPECT_THAT(offered, ElementsAre(11, 12));

    const auto first = CoreWave::waveRewards(five, 3000, 5);
    EXPECT_EQ(first.size(), 3U);
    EXPECT_EQ(CoreWave::waveRewards(five, 3000, 5), first);
    // 3000 * 100 + 5, the seed of this week and wave.
    Random shuffle(300005);
    const std::vector<int> expected = shuffle.order(five);
    EXPECT_EQ(first, std::vector<int>(expected.begin(), expected.begin() + 3)) << "the wave's own seed, one shuffle";
    EXPECT_TRUE(CoreWave::waveRewards({}, 3000, 5).empty());
}

/// Set 1 buys four of monster 2 with a single draw.
class CoreWavePlan : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // A base_difficulty of 4 against a difficulty_value of 1 gives the four spawns the test
        // below counts on.
        provideSheet("monster", "id,class,difficulty_value,rare\n2,2,1,1\n");
        provideSheet("drop_lib", "id,type,base_1\n2,6,id=2\n");
        provideSheet("monster_create", "id,battle_times,base_difficulty,random_drop_battle1,is_random_battle1\n"
                                       "1,1,4,2,1\n");
        CsvParser::clearCache();
    }
};

TEST_F(CoreWavePlan, MonstersTakeFreeTilesInDrawOrderAndShareThemOnceAllAreTaken) {
    const auto plan = CoreWave::planWave(1, 3000, 4, 10, 3);
    ASSERT_EQ(plan.size(), 4U);
    // The replay must take its draws in the same order as planWave: one for the group, then one
    // per monster.
    Random replay(static_cast<double>(CoreWave::waveSeed(3000, 4)));
    replay.next(); // the group's own draw
    std::vector<int> tiles{0, 1, 2};
    std::vector<int> expected;
    for (int monster = 0; monster < 4; ++monster) {
        // getInt counts from 1 to the size inclusive, so 1 is taken off to make an index.
        const auto at = tiles.begin() + (replay.getInt(1, static_cast<int>(tiles.size())) - 1);
        expected.push_back(*at);
        tiles.erase(at);
        // With three tiles the fourth monster finds the list empty, and it is refilled for a
        // second round.
        if (tiles.empty()) tiles = {0, 1, 2};
    }
    std::vector<int> placed;
    for (const CoreWave::Spawn& spawn : plan) {
        EXPECT_EQ(spawn.monsterID, 2);
        placed.push_back(spawn.tile);
    }
    EXPECT_EQ(placed, expected);
    std::vector<int> firstThree(placed.begin(), placed.begin() + 3);
    std::ranges::sort(firstThree);
    EXPECT_THAT(firstThree, ElementsAre(0, 1, 2)) << "no tile is shared while one is free";

    EXPECT_TRUE(CoreWave::planWave(1, 3000, 4, 10, 0).empty()) << "an anchor without a free tile spawns none";
    EXPECT_TRUE(CoreWave::planWave(99, 3000, 4, 10, 3).empty()) << "nor does a set without its row";
}

// The seal is repeatable, and changing the player, the week or the wave alone changes it.
TEST(CoreWave, TheSealBindsThePlayerTheWeekAndTheWave) {
    const std::string sealed = CoreWave::finHash(7, 3000, 4);
    EXPECT_EQ(sealed.size(), 32U);
    EXPECT_EQ(CoreWave::finHash(7, 3000, 4), sealed);
    EXPECT_NE(CoreWave::finHash(8, 3000, 4), sealed);
    EXPECT_NE(CoreWave::finHash(7, 3001, 4), sealed);
    EXPECT_NE(CoreWave::finHash(7, 3000, 5), sealed);
}

}
