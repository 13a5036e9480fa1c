/*
 * Checks how many affix locks an item offers and what a reroll costs with some of them in use,
 * against small sheets supplied by the test.
 */
#include "rules/reform.h"

#include "driver/runtime_fixture.h"
#include "proto/records/equip.h"

namespace {

using ReformTest = RuntimeFixture;

TEST_F(ReformTest, LocksArePricedByHowManyAndEachPairIsFlooredOnlyInTheSum) {
    // The second row leaves every locking column blank, which makes an item that takes no locks.
    provideSheet("equip", "id,affix_refresh,affix_locking1,affix_locking2,affix_locking3\n"
                          "1,7,10,25,\n"
                          "2,7,,,\n");
    provideSheet("affix_gen", "id,affix_refresh_ratio\n3,1.5\n");
    provideSheet("equip_base_num",
                 "id,affix_refresh_level_ratio,affix_locking_level_ratio_1,affix_locking_level_ratio_2\n"
                 "20,1.1,1.25,0.5\n");
    const proto::equipInfo twoLocks{.base_id = 1, .quality = 3, .level = 20};
    const proto::equipInfo noLocks{.base_id = 2, .quality = 3, .level = 20};

    EXPECT_EQ(Reform::maxLocks(twoLocks), 2) << "the first blank ends the family";
    EXPECT_EQ(Reform::maxLocks(noLocks), 0);

    // Rounding comes after the locks are added. With two locks, 12.5 + 12.5 gives 25, while
    // flooring each one first would give 12 + 12 = 24.
    const struct {
        int locks;
        std::int64_t reroll, lockCost;
    } cases[] = {
        {0, 11, 0},  // 7 × 1.5 × 1.1 = 11.55
        {1, 11, 12}, // 10 × 1.25 = 12.5
        {2, 11, 25}, // 12.5 + 25 × 0.5 = 25
    };
    for (const auto& [locks, reroll, lockCost] : cases) {
        const Reform::Cost cost = Reform::cost(twoLocks, locks);
        EXPECT_EQ(cost.reroll, reroll) << locks;
        EXPECT_EQ(cost.locks, lockCost) << locks;
    }
}

}
