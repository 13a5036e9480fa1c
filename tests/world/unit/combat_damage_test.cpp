/*
 * Checks what a blow or heal does to a unit and what follows from it: shields, immunity, rewards,
 * death, reflection, recovery and the display above the unit. hit() settles its figures on the
 * spot, whereas death and the triggers tied to it wait for the next fight() tick. Health bars,
 * colours and the revival countdown are followed with frames(). An ordinary blow takes 100 of 1000
 * health, and the expected values build on that.
 */
#include "driver/combat_fixture.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "world/unit/unit_bars.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class CombatDamage : public CombatFixture {
protected:
    // The camp number doubles as the column and each call takes the next row, so no two units
    // share a tile. The row starts at 0 in each test because the fixture is built anew.
    Ref<Fighter> stander(int camp, const AttrSet& attrs = {}) {
        return join(camp, camp, nextRow_++, {.attrs = attrs, .cells = "speed=0"});
    }

private:
    int nextRow_ = 0;
};

TEST_F(CombatDamage, ShieldsTakeTheBlowInOrder) {
    provideBuffs({"id=30 shield_base=30", "id=50 shield_base=50", "id=100 shield_base=100"});
    const struct {
        std::vector<int> shields;
        std::string skill;
        double bonus;
        double left;
        double damage;
    } cases[] = {
        {{100}, "atk_multi=3 pierce_ratio=0.2", 0, 0, 60},
        {{100}, "atk_multi=0.5", 100, 0, 0},
        {{30, 50}, "atk_multi=0.6", 0, 20, 0},
        {{30, 50}, "atk_multi=0.1 break_base=40", 0, 30, 0},
    };
    for (const auto& [shields, skill, bonus, left, damage] : cases) {
        const auto victim = stander(2);
        for (const int shield : shields) victim->addBuff(shield);
        EXPECT_EQ(hit(stander(1, {{"shield_dmgadd", bonus}}), victim, skill).damage, damage) << skill;
        EXPECT_EQ(victim->getShield().points, left) << skill;
        // A shield that is used up takes its buff with it, so at most the partly spent one
        // remains.
        EXPECT_EQ(victim->getBuffs().size(), left > 0 ? 1 : 0) << skill;
        EXPECT_EQ(bool(victim->hud()->shieldbar), left > 0) << skill;
    }
}

TEST_F(CombatDamage, SomeUnitsAreSparedSomeOfIt) {
    provideBuffs({"id=1 no_die=1"});
    const auto attacker = stander(1);
    // Any hit costs this unit a single point and heals do nothing, hence 999 after both.
    const auto counted = stander(2, {{"hit_hp", 1}, {"no_heal", 1}});
    hit(attacker, counted);
    hit(attacker, counted, "is_heal=1");
    EXPECT_EQ(counted->hp(), 999);

    const auto newborn = stander(2);
    // The protection includes frame 2 itself; only the third frame lets the blow through.
    newborn->godTime = 2;
    fight(2);
    EXPECT_EQ(hit(attacker, newborn).damage, 0);
    fight();
    EXPECT_EQ(hit(attacker, newborn).damage, 100);

    const auto undying = stander(2);
    undying->addBuff(1);
    // The blow of 5000 is far more than the health, yet one point is left.
    hit(attacker, undying, "atk_multi=50");
    EXPECT_EQ(undying->hp(), 1);
}

TEST_F(CombatDamage, AFigureThatIsNoNumberIsLoggedAndDealsNothing) {
    std::string logged;
    Log::setOutput([&](const std::string& line) { logged += line; });
    // Terms too large for a double: inf - inf.
    const auto attacker = stander(1);
    const auto victim = stander(2);
    EXPECT_EQ(hit(attacker, victim, "atk_multi=1e308 atk_target1=0 atk_index1=atk atk_multi1=-1e308").damage, 0);
    EXPECT_EQ(victim->hp(), victim->getHpMax());
    EXPECT_THAT(logged, HasSubstr("is no number"));
    // The output function refers to the local string, so it has to be replaced before the test
    // returns. The checks above are EXPECT and not ASSERT, so a failure cannot skip this.
    Log::setOutput({});
}

TEST_F(CombatDamage, AKillRewardsAtOnceButDeathWaitsForTheTick) {
    provideBuffs({"id=1 trigger_timing=40 trigger_buff_add=9 trigger_buff_time=99",
                  "id=2 trigger_timing=41 trigger_buff_add=9 trigger_buff_time=99",
                  "id=3 trigger_timing=42 trigger_buff_add=8 trigger_buff_time=99", "id=8", "id=9"});
    const auto killer = stander(1, {{"heal_kill", 10}, {"heal_kill_pro", 5}, {"getheal_dmgadd", 50}});
    const auto victim = stander(2);
    const auto mourner = stander(2);
    killer->battleData.hp = 500;
    killer->addBuff(1);
    killer->addBuff(3);
    mourner->addBuff(2);

    hit(killer, victim, "atk_multi=10");
    // The heal is 10 plus 5 percent of 1000, so 60, raised by half to 90, on top of 500.
    EXPECT_EQ(killer->hp(), 590);
    EXPECT_EQ(killer->hud()->hpbar->fraction(), 0.59);
    EXPECT_TRUE(killer->hasBuff(9));
    // The killer's own reward comes with the blow, but the victim is not dead yet. Its comrade's
    // trigger and the killer's second one answer only after the tick.
    EXPECT_FALSE(victim->isDead() || mourner->hasBuff(9) || killer->hasBuff(8));
    fight();
    EXPECT_TRUE(victim->isDead() && mourner->hasBuff(9) && killer->hasBuff(8));
    EXPECT_FALSE(victim->hud());
    // A dead unit takes no further damage.
    EXPECT_EQ(hit(killer, victim).damage, 0);
}

TEST_F(CombatDamage, ADamageTriggerSeesTheHealthBeforeOrAfter) {
    provideSkills({"id=5 atk_multi=0.01"});
    for (const int after : {0, 1}) {
        const auto victim = stander(2);
        victim->battleData.hp = 600;
        hit(stander(1), victim,
            fmt::format("atk_multi=2 damage_trigger=5 damage_trigger_cond=2 damage_trigger_value=50 "
                        "damage_trigger_after={}",
                        after));
        // The blow brings 600 down to 400. Judged before it, 60 percent misses the condition of
        // 50; judged after it, 40 percent meets it and skill 5 takes one more point.
        EXPECT_EQ(victim->hp(), 400 - after);
    }
}

TEST_F(CombatDamage, ThornsDrawOnlyWhenTheyMightReflect) {
    const auto attacker = stander(1);
    const auto drawsOfHit = [&](const Ref<Fighter>& victim) {
        // Copied before the hit, then stepped until it catches up with the battle's own generator;
        // the steps are the draws the hit made. This works only because both follow the same
        // sequence. Critical hits are turned off as they would add a draw.
        Random copy = WarMachine::random();
        hit(attacker, victim, "can_dmgref=1 can_critical=0");
        int draws = 0;
        for (; copy.state() != WarMachine::random().state(); ++draws) copy.next();
        return draws;
    };
    // Without dmgref_hit nothing can be reflected, so not even a draw may be made.
    EXPECT_EQ(drawsOfHit(stander(2, {{"dmgref_val", 7}})), 0);
    EXPECT_EQ(attacker->hp(), 1000);
    EXPECT_EQ(drawsOfHit(stander(2, {{"dmgref_hit", 100}, {"dmgref_val", 7}, {"dmgref_pro", 20}})), 1);
    // The reflection is 7 plus 20 percent of the 100 dealt: 27.
    EXPECT_EQ(attacker->hp(), 973);
}

TEST_F(CombatDamage, RegenerationKeepsItsSchedule) {
    const int interval = CsvParser::getCsvData("config", "hp_resume_interval").integer("value");
    const auto unit = stander(1, {{"hp_resume", 10}, {"heal_dmgadd", 50}});
    unit->battleData.hp = 960;
    // Each turn heals 10 raised by half, so 960 goes to 975, 990 and then 1000, where the last 15
    // is cut to 10. Later turns change nothing, so only three frames are listed.
    EXPECT_THAT(framesOfHealthChange(*unit, 4 * interval), ElementsAre(1, interval + 2, 2 * interval + 2));
    EXPECT_EQ(unit->hp(), 1000);
}

TEST_F(CombatDamage, TheFallenComeBackAfterTheCountdown) {
    const auto unit = stander(1);
    unit->die();
    WarMachine::ready(7);
    unit->startRevive(180);
    frames(90);
    // Half of the 180 frames have passed; the other half must bring the unit back, give or take
    // one.
    EXPECT_NEAR(unit->reviveHud()->fraction(), 0.5, 0.01);
    EXPECT_NEAR(framesUntil([&] { return !unit->isDead(); }), 90, 1);
    EXPECT_EQ(unit->hp(), 1000);
    EXPECT_TRUE(unit->hud() && !unit->reviveHud());
    // The unit must be in its camp's list again, and only once.
    EXPECT_THAT(WarMachine::getUnitsByCamp(1), ElementsAre(unit));
}

TEST_F(CombatDamage, QuickHitsAddUpToOneTrail) {
    const auto attacker = stander(1);
    const auto victim = stander(2);
    const auto& trail = victim->hud()->dmgbar;
    // Turns the trail's scale into a share of the health bar's width.
    const auto share = [&] { return trail->getScaleX() * 64 / victim->hud()->width(); };
    hit(attacker, victim, "atk_multi=2");
    EXPECT_EQ(victim->getColor(), engine::Color(128, 0, 0));
    frames(10);
    hit(attacker, victim, "atk_multi=2");
    frames(29);
    // Two blows of 200 make one trail of 0.4. It is still whole 29 frames after the second blow,
    // starts to shrink within the next five and is hidden after 30 more.
    EXPECT_NEAR(share(), 0.4, 1e-9);
    EXPECT_NE(victim->getColor(), engine::Color(128, 0, 0));
    frames(5);
    EXPECT_LT(share(), 0.4);
    frames(30);
    EXPECT_FALSE(trail->isVisible());
}

}
