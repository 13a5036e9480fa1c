/*
 * Checks the battle damage counter, whose sums are shared by all callers until reset, and its
 * short form for large numbers.
 */
#include "model/battle/dmg_count.h"

#include <gtest/gtest.h>

// Hero 5 shows 10 + 20 + 7 healed + 3 from the pet = 37, while the total leaves out the 7. Damage
// under hero 0 counts nowhere.
TEST(DamageCount, ReportsHealingButLeavesItOutOfTheTotal) {
    DmgCount::reset(); // what a battle before counted
    DmgCount::addHeroDmg(5, 10, false);
    DmgCount::addHeroDmg(5, 20, true);
    DmgCount::addHeroHeal(5, 7);
    DmgCount::addPetDmg(5, 3, true);
    DmgCount::addHeroDmg(0, 1000, true);
    EXPECT_EQ(DmgCount::getHeroDmg(5), 37);
    EXPECT_EQ(DmgCount::getSums().total, 33);
    DmgCount::reset();
    EXPECT_EQ(DmgCount::getHeroDmg(5), 0);
}

// A unit starts just above its bound, so 1000 stays whole, and decimals are cut, not rounded:
// 999999 gives 999.9k.
TEST(DamageCount, ShortensNumbers) {
    const std::pair<double, const char*> cases[] = {{1000, "1000"},     {1001, "1k"},    {999999, "999.9k"},
                                                    {1000000, "1000k"}, {1000001, "1m"}, {2345678, "2.3m"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(DmgCount::transNumber(number), text);
}
