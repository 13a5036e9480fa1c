/*
 * Follows skills from the choice to the blow: steps, cooldowns, repeats, gauges, leaps,
 * interruptions and replacements. Tests either let fight() run so that units cast by themselves,
 * or call the casting methods directly to look at one decision without a frame passing. A plain
 * strike takes 100 of 1000 health, so the health lost tells which skills landed and how often.
 * Cooldowns are stored as the frame at which they end, which is why expected values include the
 * frame of the cast.
 */
#include "driver/combat_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class CombatCast : public CombatFixture {
protected:
    // The default place is next to (4, 4), where the casters stand. The result may be dropped,
    // since the battle keeps the unit.
    Ref<Fighter> dummy(int column = 5, int row = 4) { return join(2, column, row, {.cells = "speed=0"}); }
};

TEST_F(CombatCast, ItsStepsFollowTheSkillsTimes) {
    provideSkills({"id=1 pre_time=10 post_time=5"});
    const auto striker = join(1, 4, 4, {.skills = {1}});
    const auto victim = dummy();

    std::vector<std::pair<int, CastStep>> steps;
    for (CastStep last = CastStep::kIdle; WarMachine::getFrame() < 30; fight()) {
        if (std::exchange(last, striker->casting.step) != last) steps.emplace_back(WarMachine::getFrame(), last);
    }
    // The wind-up lasts the 10 frames of pre_time and the recovery the 5 of post_time; striking
    // and settling take one frame each.
    const std::vector<std::pair<int, CastStep>> expected{{1, CastStep::kWindUp},
                                                         {11, CastStep::kStrike},
                                                         {12, CastStep::kRecovery},
                                                         {17, CastStep::kSettle},
                                                         {18, CastStep::kIdle}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(victim->hp(), 900);
    // The shared cooldown is counted from the strike at frame 11, not from the start of the
    // wind-up.
    EXPECT_EQ(striker->casting.sharedCD, 11 + 60);
}

TEST_F(CombatCast, AttributesAndTheSeasonShortenCooldowns) {
    provideSkills({"id=1 cd=600", "id=2 type=2 cd=600", "id=3 type=2 cd=600 base_id=30"});
    const auto unit =
        join(1, 4, 4,
             {.skills = {1, 2, 3}, .attrs = {{"skillcd_reduce", 100}, {"skillcd_division", 25}, {"attack_speed", 50}}});
    // Keyed by base_id, so it reaches skill 3 alone.
    unit->dustSkillMap[30].props = {.skill_cd_reduce = 700};
    const auto victim = dummy();
    std::vector<int> announced;
    unit->addEventListener(CombatUnit::kSkillCD.name.text(), [&](const auto& event) {
        announced.push_back(event.payload.template as<CombatUnit::SkillCD>().id);
    });

    // Skill 2 first loses the flat 100 and is then divided by 1.25: 500 becomes 400. Skill 1 gets
    // only the division, 600 to 480. For skill 3 the further 700 would take it below zero, so it
    // stops at 0.
    for (const auto& [skill, cooldown] : {std::pair{1, 480}, {2, 400}, {3, 0}}) {
        ASSERT_TRUE(unit->castManualSkill(skill, victim));
        unit->updateCastSkill();
        EXPECT_EQ(unit->getSkillPack(skill)->cdMax, cooldown) << skill;
    }
    // The attack speed of 50 divides the usual 60 by 1.5.
    EXPECT_EQ(unit->casting.sharedCD, 40);
    EXPECT_EQ(unit->casting.autoCD, 400);
    // The ordinary attack sets a cooldown too but does not announce it.
    EXPECT_THAT(announced, ElementsAre(2, 3));

    EXPECT_FALSE(unit->castManualSkill(2, victim)) << "within the guard against a double cast";
    EXPECT_FALSE(unit->castManualSkill(99, victim));
}

TEST_F(CombatCast, TheActiveSkillComesFirstUnlessItIsSwitchedOffOrBanned) {
    provideSkills({"id=1", "id=2 type=2 cd=0"});
    const auto unit = join(1, 4, 4, {.skills = {1, 2}});
    dummy();
    // Lets the unit find its enemy, so that the choices below depend on switches and bans alone.
    unit->battleThink();
    const auto choice = [&] { return unit->checkAutoSkill() ? unit->casting.skillPack->id : 0; };

    EXPECT_EQ(choice(), 2);
    unit->autoManual = false;
    EXPECT_EQ(choice(), 1);
    unit->addState(UnitState::kNoAttack, "test");
    EXPECT_EQ(choice(), 0);
    // The ban on attacks leaves the active skill usable; it takes the second ban to leave nothing
    // to choose.
    unit->autoManual = true;
    EXPECT_EQ(choice(), 2);
    unit->addState(UnitState::kNoSkill, "test");
    EXPECT_EQ(choice(), 0);
}

TEST_F(CombatCast, RepeatsComeAnIntervalAndAFrameApart) {
    provideSkills({"id=1 multiple=3,10"});
    join(1, 4, 4, {.skills = {1}});
    // The interval of 10 is counted between strikes, so each comes 11 frames after the last.
    EXPECT_THAT(framesOfHealthChange(*dummy(), 50), ElementsAre(2, 13, 24));
}

TEST_F(CombatCast, RepeatsAtOthersEndWhenEveryoneIsStruck) {
    // Three repeats are allowed, but each must go to someone not yet struck. With two enemies in
    // range the third finds nobody, and neither is hit twice.
    provideSkills({"id=1 range=3 select_auto=1 multiple=3,2 multiple_other=1"});
    join(1, 4, 4, {.skills = {1}});
    const auto near = dummy(5, 4);
    const auto far = dummy(4, 6);
    fight(40);
    EXPECT_EQ(near->hp(), 900);
    EXPECT_EQ(far->hp(), 900);
}

TEST_F(CombatCast, GaugesAndHealthWindowsHoldSkillsBack) {
    provideSkills(
        {"id=1 multiple=2,1 atk_multi=0.01", "id=2 type=2 power_type=2 power_value=3", "id=3 type=2 cd=9999"});
    const auto unit = recruit(4, 4, {.skills = {1, 2}});
    // The window covers health up to 50 percent. The skill is added before the unit joins the
    // battle, hence recruit() and not join().
    const auto desperate = unit->addSkill(3, true, {.hp = {{-100, 50}}});
    WarMachine::addUnit(unit, 1);
    const auto victim = dummy();

    fight(120);
    EXPECT_EQ(victim->hp(), 996) << "two attacks of two strikes";
    fight(5);
    // The next turn goes to the gauge skill in place of an ordinary attack: 996 less 100, with the
    // gauge spent.
    EXPECT_EQ(victim->hp(), 896);
    EXPECT_EQ(unit->getSkillPack(2)->power, 0);

    EXPECT_FALSE(desperate->inited);
    // The blow takes 500, which just reaches the window, and the heal leaves it again before a
    // frame has run. A cooldown beyond 9999 later proves that the skill was cast after all.
    hit(victim, unit, "atk_multi=5");
    hit(victim, unit, "is_heal=1 atk_multi=5");
    EXPECT_EQ(unit->hp(), 1000);
    fight(60);
    EXPECT_GT(desperate->cd, 9999) << "it stays usable after a heal";
}

TEST_F(CombatCast, ARandomSetSharesOneCooldown) {
    provideSkills({"id=2 type=2 cd=200", "id=3 type=2 cd=200 atk_multi=3"});
    const auto pet = join(1, 4, 4, {.skills = {2, 3}});
    // With weights 0 and 100 the draw must fall on skill 3, which deals 300.
    pet->ranSkill = {.stack = {{pet->getSkillPack(2), 0}, {pet->getSkillPack(3), 100}}};
    const auto victim = dummy();
    fight(150);
    EXPECT_EQ(victim->hp(), 700);
    // Skill 2 was never cast and yet waits until 201, the cast at frame 1 plus 200. The fight
    // stops at 150, before a second cast.
    EXPECT_EQ(pet->getSkillPack(2)->cd, 201);
}

TEST_F(CombatCast, ALeapStrikesOnLandingAndCarriesItsBuffMeanwhile) {
    provideBuffs({"id=1"});
    provideSkills({"id=2 type=2 cd=999 range=5 select_type=2 affect_type=3 affect_range=1 is_jump=1 jump_speed=6 "
                   "jump_height=40 buff_1=1 buff_prob_1=1 buff_time_1=jump buff_target_1=2"});
    const auto leaper = join(1, 1, 4, {.skills = {2}});
    const auto victim = dummy();
    ASSERT_TRUE(leaper->castManualSkill(2, map->tileToMap(4, 4)));
    fight(20);
    EXPECT_GT(leaper->z, 0);
    EXPECT_TRUE(leaper->hasBuff(1));
    // Three tiles of 96 at 6 a frame take 48 frames in the air, and the blow lands at 49, counted
    // from the start of the battle. The victim stands one tile beyond the landing place, within
    // affect_range.
    EXPECT_THAT(framesOfHealthChange(*victim, 40), ElementsAre(1 + 3 * 96 / 6));
    EXPECT_EQ(leaper->tile, tile(4, 4));
    EXPECT_FALSE(leaper->hasBuff(1));
}

TEST_F(CombatCast, AStunBreaksTheWindUpAndATerminatingSkillKills) {
    provideBuffs({"id=1 no_attack=1"});
    provideSkills({"id=1 pre_time=20 warning=1 terminate=1"});
    const auto bomber = join(1, 4, 4, {.skills = {1}});
    const auto victim = dummy();
    fight(10);
    ASSERT_TRUE(bomber->casting.warnAssets);
    // The stun at frame 10 removes the warning at once and throws the wind-up away. After it ends
    // at 40 the full 20 frames start over, so the strike comes at 61 and not at 51.
    bomber->addBuff(1, {.time = 30});
    EXPECT_FALSE(bomber->casting.warnAssets);

    EXPECT_THAT(framesOfHealthChange(*victim, 60), ElementsAre(40 + 20 + 1));
    EXPECT_TRUE(bomber->isDead());
}

TEST_F(CombatCast, AReplacementLastsAsLongAsItsAmmunition) {
    provideBuffs({"id=1 trigger_timing=2 trigger_skill=5 ammo_times=2"});
    provideSkills({"id=1 atk_multi=0.01", "id=5"});
    const auto unit = join(1, 4, 4, {.skills = {1}});
    const auto victim = dummy();
    unit->addBuff(1);
    fight(150);
    // Two attacks are replaced by skill 5 for 100 each. The buff has no time, but goes with its
    // last round, and the third attack is the unit's own, for 1.
    EXPECT_EQ(victim->hp(), 1000 - 100 - 100 - 1);
    EXPECT_FALSE(unit->hasBuff(1));
}

}
