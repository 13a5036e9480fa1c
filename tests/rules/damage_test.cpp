/*
 * Checks resolve against sums worked out by hand. Each test starts from the row built by plain and
 * overrides single cells, so a case shows just what matters to it. Fixed seeds make the random
 * parts repeatable, and one test counts the draws themselves. Damage, healing, shield break and
 * the handling of results that are no number are all read from the DamageResult.
 */
#include "rules/damage.h"

#include "runtime/random.h"

#include <gtest/gtest.h>

namespace {

using namespace DamageFormula;

/// A sure hit for the attacker's "atk", against the whole defence.
Terms plain(const NamedCells& changes = {}) {
    // must_hit 1 and can_critical 0 keep the dodge and critical draws out, so a case's figure
    // doesn't hang on the seed. Cells in changes replace these defaults.
    const Row row =
        Row::of({{"must_hit", 1}, {"can_critical", 0}, {"dmg_type", 1}, {"atk_multi", 1}, {"use_defense", 1}});
    return Terms(row.with(changes));
}

// A new generator for each call keeps the cases independent of their order.
DamageResult hit(const NamedCells& row, const AttrSet& attacker, const AttrSet& target, const Circumstances& at = {}) {
    Random random(1);
    return resolve(plain(row), {attacker}, {target}, at, random);
}

// With use_defense the attack is scaled by atk / (atk + def): 60 against 20 keeps 60 / 80. This is
// why an attack of 0 loses even its atk_base of 50 and leaves the 8 of fire. Bonuses and
// reductions form a similar fraction, (100 + 50) / (100 + 20) in the attack_dmgadd case. A
// dmgresis of -100 makes that divisor 0, and the infinite result is turned into 0.
TEST(DamageFormula, GivesTheFiguresWorkedOutByHand) {
    const struct {
        const char* working;
        // Changes to the plain row; an empty list means the plain hit itself.
        NamedCells row;
        AttrSet attacker;
        AttrSet target;
        Circumstances at;
        // The figure after rounding and the floor of 1: the arena case works out at 37.5 and gives
        // 38, and 1 * 1 / 1000 gives 1.
        double damage;
    } cases[] = {
        {"(10 + 60 * 1.5) * 60 / 80", {{"atk_base", 10}, {"atk_multi", 1.5}}, {{"atk", 60}}, {{"def", 20}}, {}, 75},
        {"half the defence ignored: 60 * 60 / 80", {}, {{"atk", 60}}, {{"def", 40}}, {.ignoreDefense = 0.5}, 45},
        {"a defence far below zero", {}, {{"atk", 60}}, {{"def", -60}}, {}, 60},
        {"no attack leaves only the fire", {{"atk_base", 50}, {"fire_base", 8}}, {}, {{"def", 1}}, {}, 8},
        {"any damage is at least 1", {}, {{"atk", 1}}, {{"def", 999}}, {}, 1},
        {"fire: (10 + 20 + 10) * (100 - 30 - 20) * 150 / 10000",
         {{"atk_multi", 0}, {"fire_base", 10}, {"fire_base_multi", 0.2}, {"fire_atk_multi", 2}},
         {{"atk", 100}, {"fire_atk", 5}, {"fire_dmgadd", 50}},
         {{"fire_res", 30}, {"element_res", 40}},
         {.ignoreResistance = 0.5},
         30},
        {"100 * 150 / 120", {}, {{"atk", 100}, {"attack_dmgadd", 50}}, {{"attack_dmgresis", 20}}, {}, 125},
        {"a negative reduction: 100 * 100 * 125 / 10000", {}, {{"atk", 100}}, {{"attack_dmgresis", -25}}, {}, 125},
        {"the suit's critical chance raises the damage", {}, {{"atk", 100}}, {}, {.suitCritical = 25}, 125},
        {"a skill's critical: 100 * (200 + 75 - 25) / 100",
         {{"can_critical", ""}, {"dmg_type", 2}, {"skill_critical", 100}},
         {{"atk", 100}, {"criticalmp", 200}, {"skill_criticalmp", 75}},
         {{"criticalmp_resist", 25}},
         {},
         250},
        {"a critical never lowers",
         {{"can_critical", 1}},
         {{"atk", 100}, {"critical", 100}, {"criticalmp", 50}},
         {},
         {},
         100},
        {"100 * 150 / 125 + (30 - 10)",
         {{"holyatk_atk_multi", 1}},
         {{"atk", 100}, {"dmgadd", 50}, {"holy_atk", 30}},
         {{"dmgresis", 25}, {"holy_def", 10}},
         {},
         140},
        {"resistances ignored: 100 * 150 / 100 + 30",
         {{"holyatk_base", 30}, {"ignore_res", 1}},
         {{"atk", 100}, {"dmgadd", 50}},
         {{"dmgresis", 25}, {"holy_def", 10}, {"attack_dmgresis", 50}},
         {},
         180},
        {"type 4 knows no bonus, reduction or block",
         {{"dmg_type", 4}},
         {{"atk", 100}, {"dmgadd", 50}},
         {{"dmgresis", 25}, {"block_hit", 100}, {"block_dmgresis", 50}},
         {},
         100},
        {"blocked, in the arena: 100 * 0.75 * 0.5",
         {},
         {{"atk", 100}},
         {{"block_hit", 100}, {"block_dmgresis", 25}},
         {.dmgRatio = 0.5},
         38},
        {"support: 100 * 150 / 200, unblocked",
         {},
         {{"atk", 100}},
         {{"levipower_res", 100}, {"block_hit", 100}, {"block_dmgresis", 25}},
         {.supportBonus = 50},
         75},
        {"an infinite damage is none", {}, {{"atk", 100}}, {{"dmgresis", -100}}, {}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(hit(c.row, c.attacker, c.target, c.at).damage, c.damage) << c.working;
}

TEST(DamageFormula, WeighsLevelsClassesAndHealth) {
    const AttrSet attacker{{"atk", 100}, {"hp", 400}, {"elite_dmgadd", 50}};
    const AttrSet target{{"hp", 1000}, {"normal_dmgresis", 100}};
    // The range of 5 levels costs nothing, so level 15 against 10 takes the full 100. Beyond it
    // each level takes off one point.
    const auto damage = [&](const NamedCells& row, Fighter from, Fighter to) {
        Random random(1);
        return resolve(plain(row), from, to, {.levelRange = 5, .levelRatio = 1.5}, random).damage;
    };
    EXPECT_EQ(damage({}, {attacker, 10}, {target, 15}), 100);
    // Level 40 is 30 above, 25 past the range; the divisor 150 is 100 times levelRatio.
    EXPECT_EQ(damage({}, {attacker, 10}, {target, 40}), 50) << "(100 - 25) / 150";
    // 185 levels past the range would turn the figure negative, but it stops at 10.
    EXPECT_EQ(damage({}, {attacker, 10}, {target, 200}), 10);
    // The third values bring in elite_dmgadd 50 and normal_dmgresis 100, which the calls above
    // leave out.
    EXPECT_EQ(damage({}, {attacker, 1, 10}, {target, 1, 11}), 75) << "150 / 200";

    // atk_target picks whose health is read, 1 for the target and 0 for the attacker. The target
    // has lost 400 of 1000, times 0.5 is 200. The attacker stands at 25 percent, times 2 is 50,
    // and its shield adds 7.
    const NamedCells extras{{"atk_target1", 1}, {"atk_index1", "curr_hp_lose"}, {"atk_multi1", 0.5},
                            {"atk_target2", 0}, {"atk_index2", "curr_hp_per"},  {"atk_multi2", 2},
                            {"atk_target3", 0}, {"atk_index3", "curr_shield"},  {"atk_multi3", 1}};
    EXPECT_EQ(damage(extras, {.attrs = attacker, .hp = 100, .shield = 7}, {.attrs = target, .hp = 600}),
              100 + 200 + 50 + 7);
}

TEST(DamageFormula, HealsBreaksAndNamesTheElement) {
    const AttrSet attacker{{"atk", 100}, {"heal_dmgadd", 50}, {"break_atk", 9}, {"mp_drain_value", 3}};
    const AttrSet target{{"getheal_dmgadd", 50}, {"break_res", 50}, {"dmgresis", 100}};
    const auto healed = hit({{"is_heal", 1}, {"dmg_type", 3}}, attacker, target, {.healRatio = 0.5});
    // 100 * 1.5 * 1.5 * 0.5 is 112.5, rounded up. The target's dmgresis of 100 plays no part in
    // healing.
    EXPECT_EQ(healed.heal, 113);
    EXPECT_EQ(healed.damage, 0);

    const auto struck =
        hit({{"break_base", 10}, {"break_atk_multi", 1}, {"ice_base", 5}, {"poison_base", 5}}, attacker, target);
    // (10 + 9) halved by break_res is 9.5, and unlike damage it is cut to 9.
    EXPECT_EQ(struck.shieldBreak, 9);
    // Ice and poison are equal at 5, and the tie goes to ice.
    EXPECT_EQ(struck.bestElement, "ice");
    EXPECT_EQ(struck.mpDrain, 3);
}

// A dodged hit still takes the critical draw but not the one for block, and a row with can_dmg 0
// skips the block draw too. The number matters because whatever uses the same generator next would
// otherwise get different values.
TEST(DamageFormula, DrawsForDodgeCriticalAndBlock) {
    const AttrSet attacker{{"atk", 100}};
    const AttrSet blocker{{"block_hit", 100}, {"block_dmgresis", 50}};
    const AttrSet dodger{{"dodge", 200}, {"block_hit", 100}, {"block_dmgresis", 50}};
    const struct {
        NamedCells row;
        AttrSet target;
        int draws;
        double damage;
    } cases[] = {
        {{}, {}, 0, 100},
        {{{"must_hit", 0}, {"can_critical", 1}}, blocker, 3, 50},
        {{{"must_hit", 0}, {"can_critical", 1}}, dodger, 2, 0},
        {{{"must_hit", 0}, {"can_critical", 1}, {"can_dmg", 0}}, blocker, 2, 0},
    };
    for (const auto& c : cases) {
        Random used(9);
        // Starts from the same seed and is advanced by the expected number of draws; equal states
        // then mean resolve took just as many.
        Random counted(9);
        for (int i = 0; i < c.draws; ++i) counted.next();
        EXPECT_EQ(resolve(plain(c.row), {attacker}, {c.target}, {}, used).damage, c.damage);
        EXPECT_EQ(used.state(), counted.state()) << c.draws;
    }
}

TEST(DamageFormula, TakesWhatIsNoNumberAsZero) {
    const AttrSet attacker{{"atk", 100}};
    // No hp attribute and a current hp of 0 make the health percentage 0 / 0. That spoils the
    // whole sum, so even the 100 of plain attack is gone and the result is flagged.
    const AttrSet withoutHealth;
    Random random(1);
    const auto result = resolve(plain({{"atk_target1", 1}, {"atk_index1", "curr_hp_per"}, {"atk_multi1", 1}}),
                                {attacker}, {.attrs = withoutHealth, .hp = 0}, {}, random);
    EXPECT_EQ(result.damage, 0);
    EXPECT_TRUE(result.wasNotANumber);
}

}
