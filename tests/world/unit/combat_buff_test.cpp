/*
 * Checks what buffs do to battle units from the moment they are added until they expire, are
 * pushed out or are cleared. Each test provides its own table rows before adding anything, so the
 * same id stands for a different buff from test to test. Durations, ticks and cooldowns are
 * counted in battle frames, which fight() advances, while hit() delivers a blow at once. The
 * expected numbers rest on units with 100 attack and 1000 health.
 */
#include "driver/combat_fixture.h"
#include "world/battle/war_testing.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class CombatBuff : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The two are enemies on neighbouring tiles, and speed 0 keeps them there however long a
        // test fights.
        giver = join(1, 4, 4, {.cells = "speed=0"});
        unit = join(2, 5, 4, {.cells = "speed=0"});
    }

    // The attack pack is made from the giver at the time of the call, so the giver must still be
    // there. Leaving out the time gives the buff no duration of its own.
    Ref<Buff> give(int buffID, std::optional<double> time = {}) {
        return unit->addBuff(buffID, {.time = time, .attackPack = attackOf(giver), .casterID = giver->id});
    }

    // Counts rather than answering yes or no, because a trigger may add the same buff several
    // times.
    static int countOn(const Fighter& carrier, int buffID) {
        return static_cast<int>(std::ranges::count(carrier.getBuffs(), buffID, [](auto& buff) { return buff->id; }));
    }

    Ref<Fighter> giver;
    Ref<Fighter> unit;
};

TEST_F(CombatBuff, PercentagesAreOfTheValuesBeforeAnyBuff) {
    provideBuffs({"id=1 attr_1=atk add_value_1=10~900", "id=2 attr_1=atk mul_value_1=50",
                  "id=3 attr_1=battle_speed add_value_1=-50 attr_2=shape_change add_value_2=-20"});
    const auto walker = join(1, 0, 0);
    walker->addCardBuff(1, 4242);
    const double drawn = walker->attrs["atk"];
    // The card draws between 10 and 900 on top of 100, so 110 is the least possible value.
    EXPECT_GT(drawn, 109);
    walker->addBuff(2, {.time = 5});
    walker->addBuff(3, {.time = 5});
    // Half of the base 100 is added, not half of the drawn total. The same rule halves the speed
    // from 8 to 4.
    EXPECT_EQ(walker->attrs["atk"], drawn + 50);
    EXPECT_EQ(walker->speed, 4);
    EXPECT_EQ(walker->exScale, 0.8);

    fight(5);
    EXPECT_EQ(walker->speed, 8);
    walker->refill();
    EXPECT_EQ(walker->attrs["atk"], drawn) << "the card stays, with the same values";
}

TEST_F(CombatBuff, AtTheLimitTheGiversOldestGivesWay) {
    provideBuffs({"id=1 buff_stack_max=2 stack_type=1"});
    std::vector<Ref<Buff>> added;
    // The limit of two is counted for each caster. At the fifth add caster 8 already holds the
    // second and fourth, so its older one goes, while both of caster 7's stay, leaving four in
    // all.
    for (const int caster : {7, 8, 7, 8, 8}) added.push_back(unit->addBuff(1, {.casterID = caster}));
    EXPECT_THAT(unit->getBuffs(), ElementsAre(added[0], added[2], added[3], added[4]));
    EXPECT_FALSE(unit->addBuff(99));
    WarMachine::testing::set({.on = false});
    EXPECT_FALSE(unit->addBuff(1));
}

TEST_F(CombatBuff, ResistanceToughnessAndShieldsShortenControl) {
    provideBuffs({"id=1 is_tough_add=1 no_move=1", "id=2 shield_base=5"});
    const auto tough = join(2, 0, 0,
                            {.attrs = {{"debuff_res", 25}, {"toughness", 50}, {"toughness_time_ratio", 100}},
                             .cells = "buff_resist_1=1 buff_resist_ratio_1=0.5"});
    // Resistance of 25 takes a quarter off: 120 becomes 90. That control builds up toughness, so
    // the next is halved as well, to 45, and for the third nothing is left and no buff is added.
    EXPECT_EQ(tough->addBuff(1, {.time = 120})->endTime, 90);
    EXPECT_EQ(tough->addBuff(1, {.time = 120})->endTime, 45);
    EXPECT_FALSE(tough->addBuff(1, {.time = 120}));
    fight(121);
    // The long fight before this lets the earlier buffs and the toughness run out. Of the 80
    // frames a quarter goes to resistance, leaving 60, and half of that to the unit's own
    // resistance against buff 1, leaving 30.
    hit(giver, tough, "buff_1=1 buff_prob_1=1 buff_time_1=80 buff_target_1=1");
    EXPECT_EQ(tough->getBuffs().at(0)->endTime, 121 + 30);

    unit->addBuff(2);
    // The shield turns the control away, but the attempt still counts towards toughness.
    EXPECT_FALSE(give(1, 60));
    EXPECT_EQ(unit->getToughness(1), 1);
}

TEST_F(CombatBuff, AShieldAddsItsTerms) {
    provideBuffs({"id=1 shield_base=1 shield_multi=1 shield_target1=1 shield_index1=hp shield_multi1=0.5 "
                  "shield_target2=2 shield_index2=atk shield_multi2=9"});
    WarMachine::testing::set({.shield_ratio = 0.5});
    // The terms are 1, plus 100 from attack, plus half of 1000 health: 601. The ratio of 0.5 makes
    // that 300.5 and the fraction is dropped; the second indexed term adds nothing.
    EXPECT_EQ(give(1)->shield, 300);
}

TEST_F(CombatBuff, AStateLastsUntilItsLastHolderGoes) {
    provideBuffs({"id=1 no_move=1 effect=@buff_stun is_helpful=2", "id=2 change_model=toad"});
    const auto walker = join(1, 0, 0);
    int changes = 0;
    walker->addEventListener(eventFor(CombatUnit::kStateChanged, UnitState::kNoMove).name, [&] { ++changes; });
    walker->addBuff(1, {.time = 5});
    // This second holder has no time, so the state outlives the first one's end at frame 5.
    walker->addBuff(1);
    walker->addBuff(2, {.time = 8});
    fight(6);
    EXPECT_FALSE(walker->goPath({tile(0, 0), tile(1, 0)}));
    EXPECT_FALSE(walker->jump(map->tileToMap(1, 0), 5, 10, {}, {}, {}, false));
    EXPECT_TRUE(walker->jump(map->tileToMap(1, 0), 5, 10, {}, {}, {}, true));
    EXPECT_TRUE(walker->last_effects.contains("@buff_stun"));

    walker->clearDebuff();
    // One event for gaining the state and one for losing it; neither the second holder nor the
    // first one's expiry announces anything.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(walker->last_effects.empty());
    // Buff 2 is not marked as a debuff, so clearing leaves the toad until its own end at frame 8.
    EXPECT_EQ(walker->modelName, "toad");
    fight(2);
    EXPECT_EQ(walker->modelName, "rat");
}

TEST_F(CombatBuff, TheLatestBuffThatDressesAUnitShowsAndItsLayersGoWithIt) {
    provideBuffs({"id=1 avatar_index_1=avatar_3 avatar_id_1=m_weapon_01",
                  "id=2 avatar_index_1=avatar_3 avatar_id_1=m_weapon_02"});
    const auto held = [&] { return unit->extraAvatar ? unit->extraAvatar->at(0).value.text() : "nothing"; };
    give(1, 10);
    EXPECT_EQ(held(), "m_weapon_01");
    give(2, 20);
    EXPECT_EQ(held(), "m_weapon_02");
    // At frame 12 buff 1 has ended, at 10, and its layers must not take those of buff 2 with them.
    fight(12);
    EXPECT_EQ(held(), "m_weapon_02");
    // The new buff 1 runs to frame 42. Buff 2 ends at 20 in between, and after frame 42 no layer
    // is left.
    give(1, 30);
    fight(10);
    EXPECT_EQ(held(), "m_weapon_01") << "the later one has gone";
    fight(25);
    EXPECT_EQ(held(), "nothing");
}

TEST_F(CombatBuff, PoisonTicksOnAfterItsGiverHasGone) {
    provideBuffs({"id=1 interval=30 interval_start=15 atk_multi=0.1"});
    fight(100);
    give(1, 80);
    giver->die();
    // The exchange empties the fixture's reference, while the temporary keeps the unit alive until
    // the call is over. From here on the poison has to manage without the fixture holding its
    // giver.
    std::exchange(giver, {})->removeFromParent();
    // Given at frame 100, it first ticks 15 frames later and then every 30. The next tick would
    // fall at 205, after the end at 180, so three ticks of 10 leave 970.
    EXPECT_THAT(framesOfHealthChange(*unit, 200), ElementsAre(115, 145, 175));
    EXPECT_EQ(unit->hp(), 970);
}

TEST_F(CombatBuff, AFinisherDealsPartOfThePoisonAtOnce) {
    provideBuffs({"id=1 interval=30 atk_multi=0.1 dot_fin_type=2"});
    fight(10);
    const auto poison = give(1, 150);
    fight(30);
    ASSERT_EQ(unit->hp(), 980);
    hit(giver, unit, "can_dmg=0 dot_fin_buff=1,2 dot_fin_time=0.5 dot_fin_ratio=0.8");
    // At frame 40 the poison has 120 frames left, and the finisher takes half of them. Those 60
    // frames hold two ticks of 10, dealt at 0.8 each, and the end moves from 160 to 100.
    EXPECT_EQ(unit->hp(), 980 - 2 * 8);
    EXPECT_EQ(poison->endTime, 100);
}

TEST_F(CombatBuff, TriggersCountFilterAndCoolDown) {
    const std::string marks = " trigger_buff_add=9 trigger_buff_time=999";
    provideBuffs({"id=1 trigger_timing=20 trigger_count=3 trigger_value_2=1" + marks,
                  "id=2 trigger_timing=20 trigger_prob=0" + marks, "id=3 trigger_timing=20 trigger_cd=120" + marks,
                  "id=4 trigger_timing=60 trigger_value_1=80" + marks,
                  "id=5 trigger_timing=73 trigger_value_1=hp trigger_value_2=0.1 trigger_cd=4" + marks, "id=9"});
    // Six hits for 50, a frame apart, of which the third is a skill's.
    for (const auto& [buff, answers] :
         {std::pair{1, "000001"}, {2, "000000"}, {3, "111111"}, {4, "000012"}, {5, "011112"}}) {
        // Refilling also drops the buffs of the round before; their marks last 999 frames and
        // would otherwise be counted again.
        unit->refill();
        give(buff);
        std::string seen;
        for (int i = 1; i <= 6; ++i, fight()) {
            hit(giver, unit, i == 3 ? "atk_multi=0.5 dmg_type=2" : "atk_multi=0.5");
            seen += std::to_string(countOn(*unit, 9));
        }
        EXPECT_EQ(seen, answers) << "buff " << buff;
    }
}

TEST_F(CombatBuff, CounterAgainstCounterEndsAfterOneEach) {
    provideSkills({"id=5 atk_multi=0.1"});
    provideBuffs({"id=1 trigger_timing=20 trigger_value_1=1 trigger_skill=5"});
    giver->addBuff(1);
    unit->addBuff(1);
    hit(giver, unit);
    // The blow takes 100 from the unit, its counter takes 10 from the giver, and the giver's
    // counter takes 10 back. A counter to that one would bring the giver to 980.
    EXPECT_EQ(giver->hp(), 990);
    EXPECT_EQ(unit->hp(), 890);
}

TEST_F(CombatBuff, OnlySomeEndingsCountAsBuffOver) {
    provideBuffs({"id=1 trigger_timing=71 trigger_value_1=5 trigger_buff_add=9 trigger_buff_time=999",
                  "id=5 is_helpful=2 buff_stack_max=1", "id=9"});
    give(1);
    give(5);
    give(5);
    unit->clearDebuff();
    // Being pushed out by the limit of one and being cleared as a debuff both leave the trigger
    // silent. Running out of time and being cleared by a hit, tested below, each add a mark.
    EXPECT_EQ(countOn(*unit, 9), 0);
    give(5, 3);
    fight(3);
    EXPECT_EQ(countOn(*unit, 9), 1);
    give(5);
    hit(giver, unit, "buff_clear_1=5 buff_clear_prob_1=1 buff_clear_target_1=3");
    EXPECT_EQ(countOn(*unit, 9), 2);
}

TEST_F(CombatBuff, ATickMayClearItsOwnBuffAndShortenTheActiveSkill) {
    provideSkills({"id=2 type=2 pre_cd=500"});
    provideBuffs({"id=1 interval=10 trigger_timing=30 trigger_count=2 trigger_buff_clear=1 trigger_cd_reduce=100"});
    const auto caster = join(1, 0, 0, {.skills = {2}, .cells = "speed=0"});
    caster->addBuff(1);
    // The trigger wants two ticks, at frames 10 and 20, so the buff is removed from within its own
    // second tick.
    EXPECT_EQ(fightUntil([&] { return !caster->hasBuff(1); }), 20);
    // This is the frame at which the skill becomes ready, not a countdown: 20 frames have passed
    // and still only the 100 has come off 500.
    EXPECT_EQ(caster->getActiveSkill()->cd, 400);
}

}
