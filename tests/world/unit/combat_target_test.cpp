/*
 * Checks whom a unit chooses to fight, how it gets within reach and when it gives up, from
 * nearness, taunts and hate to paths, chases and flight. Units are placed by tile; a test then
 * either runs fight() and looks at where they ended up, or asks for a single decision with no
 * frame passing. post() keeps a unit fixed to its place, while recruit() makes one that is not yet
 * in the battle, so its settings can be changed before it is added.
 */
#include "driver/combat_fixture.h"

namespace {

class CombatTarget : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Skill 1 has no range and so needs a neighbouring tile, while skill 2 reaches three
        // tiles. Buff 1 is the taunt.
        provideSkills({"id=1", "id=2 range=3"});
        provideBuffs({"id=1 lock_hate=1"});
    }

    Ref<Fighter> post(int camp, int column, int row, const std::string& cells = {}) {
        return join(camp, column, row, {.cells = "speed=0 " + cells});
    }

    // Call it before placing units, because it puts a new map in place and starts the battle on
    // it.
    void loadField(const std::vector<std::string>& rows) {
        loadGrid(rows);
        startBattle();
    }

    // Makes the unit choose afresh without waiting for its next turn. The result is null when it
    // finds nobody.
    static Ref<CombatUnit> rethink(const Ref<Fighter>& unit) {
        unit->reBattleThink();
        return unit->battleData.target;
    }
};

TEST_F(CombatTarget, TheRegistryNumbersUnitsOnlyWhileItIsOpen) {
    EXPECT_FALSE(recruit(0, 0)->combatIndex);
    // Numbers start at 1 with the first unit made after this call; the earlier one stays without.
    // Asking for a number not given out returns null.
    CombatUnit::startIndex();
    recruit(1, 0);
    const auto second = recruit(2, 0);
    EXPECT_EQ(second->combatIndex, 2);
    EXPECT_EQ(CombatUnit::getByIndex(2), second);
    EXPECT_FALSE(CombatUnit::getByIndex(3));
}

TEST_F(CombatTarget, TheNearestEnemyThatCanBeFoughtIsChosen) {
    const auto seeker = post(1, 4, 4);
    const auto decoy = post(2, 4, 5);
    const auto older = post(2, 6, 4);
    const auto younger = post(2, 2, 4);
    decoy->summonNoTarget = true;
    // The decoy is nearest but is passed over. The other two are both two tiles away, and the one
    // that joined first wins the tie.
    EXPECT_EQ(rethink(seeker), older);
    older->godTime = 99;
    EXPECT_EQ(rethink(seeker), younger);
    younger->die();
    // With one enemy immune and the other dead, the check reports failure, yet it leaves the decoy
    // as the target of last resort.
    EXPECT_FALSE(seeker->checkTarget());
    EXPECT_EQ(seeker->battleData.target, decoy);
}

TEST_F(CombatTarget, ATauntHoldsUntilTheTaunterFalls) {
    const auto unit = post(2, 4, 4);
    const auto near = post(1, 4, 5);
    const auto taunter = post(1, 0, 0);
    unit->addBuff(1, {.attackPack = attackOf(taunter)});
    // The taunter is chosen though it stands in the far corner and another enemy is adjacent.
    EXPECT_EQ(rethink(unit), taunter);
    taunter->die();
    fight(2);
    EXPECT_EQ(unit->battleData.target, near);
}

TEST_F(CombatTarget, HateChangesHandsAtHalfAgain) {
    const auto unit = recruit(4, 4, {.cells = "speed=0"});
    // Set before the unit enters the battle, so that it keeps its first enemy even though a nearer
    // one arrives.
    unit->isUseHate = true;
    WarMachine::addUnit(unit, 2);
    const auto first = post(1, 0, 0);
    const auto second = post(1, 4, 5);
    EXPECT_EQ(unit->battleData.target, first);

    hit(first, unit);
    hit(second, unit, "atk_multi=1.5");
    // The target changes only when another's hate exceeds one and a half times the current one's:
    // 150 against 100 is not enough, 151 is.
    EXPECT_EQ(unit->battleData.target, first);
    hit(second, unit, "atk_multi=0.01");
    EXPECT_EQ(unit->battleData.target, second);

    const auto taunt = unit->addBuff(1, {.attackPack = attackOf(first)});
    // The second enemy's hate is now 159, but the taunt overrides the figures until it is removed.
    hit(second, unit, "atk_multi=0.08");
    EXPECT_EQ(unit->getCurrentHate(), first);
    unit->removeBuff(taunt);
    EXPECT_EQ(unit->getCurrentHate(), second);
    // The current hate is cut to two thirds, 159 to 106, which still leads.
    unit->reduceCurrentHate();
    EXPECT_EQ(unit->getCurrentHate(), second) << "106 against 100";
    second->die();
    EXPECT_EQ(unit->getCurrentHate(), first);
}

TEST_F(CombatTarget, ReachIsMeasuredBetweenFootprints) {
    const auto small = post(1, 0, 0);
    const auto big = post(2, 4, 4, "size=2");
    const struct {
        int column, row;
        // The large unit covers columns 4 to 5 and rows 4 to 5. Tiles along its sides touch it,
        // while (3, 3) and (6, 6) meet only its corners.
        bool touches, inThree;
    } cases[] = {{3, 5, true, true},  {6, 4, true, true},  {5, 3, true, true},   {3, 3, false, true},
                 {6, 6, false, true}, {2, 4, false, true}, {1, 4, false, false}, {8, 5, false, false}};
    for (const auto& [column, row, touches, inThree] : cases) {
        const Tile* from = tile(column, row).get();
        EXPECT_EQ(small->checkMeleeTile(*big, from), touches) << from->tag;
        EXPECT_EQ(small->checkRangedTile(*big, 3, from), inThree) << from->tag;
    }
    // Tile (1, 4) was just out of reach above; one more tile of range brings it in.
    small->setAdditionalRange(1);
    EXPECT_TRUE(small->checkRangedTile(*big, 3, tile(1, 4).get()));
}

TEST_F(CombatTarget, MeleeClosesInAndRangedStopsAtRange) {
    const auto melee = join(1, 1, 3, {.skills = {1}});
    const auto archer = join(1, 1, 5, {.skills = {2}});
    const auto victim = post(2, 7, 5);
    const auto apart = [&](const Ref<Fighter>& unit) {
        // The numbers are the victim's tile and must be changed along with it.
        return std::abs(unit->tile->x - 7) + std::abs(unit->tile->y - 5);
    };
    fight(150);
    EXPECT_EQ(apart(melee), 1);
    EXPECT_EQ(apart(archer), 3);
    EXPECT_LE(victim->hp(), 700);
}

TEST_F(CombatTarget, OnlyThePartyWalksThroughItsFriends) {
    loadField({"WWWWW", ".....", "WWWWW"});
    const auto enemy = post(2, 4, 1);
    const auto inTheWay = post(1, 1, 1);
    const auto hero = recruit(0, 1, {.skills = {1}, .type = UnitType::kPet});
    hero->battleData.camp = 1;
    // The walls leave a single row, so the path has to lead through the friend on 1_1 to the only
    // free place beside the enemy.
    EXPECT_EQ(tagsOf(hero->findMeleeTile(*enemy).path), "0_1 1_1 2_1 3_1");
    const MapPoint beside = map->tileToMap(3, 1);
    // Moves the friend onto that last place. Passing through a friend is allowed, but stopping on
    // its tile is not.
    inTheWay->draw(beside.x, beside.y, true);
    EXPECT_TRUE(hero->findMeleeTile(*enemy).path.empty()) << "the only place is taken";

    hero->removeFromMap();
    const auto brute = join(1, 0, 1, {.skills = {1}});
    fight(2);
    // A unit that finds no way to fight drops its target and stops thinking for a time.
    EXPECT_TRUE(brute->thinkFreezed);
    EXPECT_FALSE(brute->battleData.target);
}

TEST_F(CombatTarget, AChaseIsGivenUpOrTakenInLegs) {
    const auto plodder = join(1, 0, 4, {.skills = {1}, .cells = "battle_step=1 battle_wait=30"});
    const auto prey = post(2, 5, 4);
    fight(40);
    // It walks one tile and then waits 30 frames, so 40 frames bring one step and 65 bring two.
    EXPECT_EQ(plodder->tile, tile(1, 4));
    fight(25);
    EXPECT_EQ(plodder->tile, tile(2, 4));

    const MapPoint away = map->tileToMap(8, 8);
    prey->draw(away.x, away.y, true);
    plodder->tryBattleFollow();
    // Prey that has gone too far is let go, but unlike a blocked unit this one may go on thinking
    // at once.
    EXPECT_FALSE(plodder->battleData.target);
    EXPECT_FALSE(plodder->thinkFreezed);
}

TEST_F(CombatTarget, OneOfTwoStepsOffASharedTile) {
    const auto first = join(1, 4, 4);
    const auto second = join(1, 4, 4);
    first->stop();
    second->stop();
    fight(30);
    // Exactly one may move: if both stepped aside they could meet again, and if neither did they
    // would go on sharing the tile.
    EXPECT_EQ(second->tile, tile(4, 4));
    EXPECT_TRUE(first->checkMeleeTile(*second));
}

TEST_F(CombatTarget, ACowardRunsWhenHitAndThenNotForAWhile) {
    const auto hunter = post(1, 3, 4);
    const auto coward =
        join(2, 4, 4, {.skills = {2}, .cells = "flee_type=1,3 flee_prob=1 flee_step=3 flee_smart=1 flee_cd=300"});
    fight(20);
    EXPECT_FALSE(coward->inFlee());
    hit(hunter, coward);
    fight();
    EXPECT_TRUE(coward->inFlee());
    // Running drops the target, so that the unit does not turn back to fight on the way.
    EXPECT_FALSE(coward->battleData.target);
    fight(40);
    EXPECT_FALSE(coward->checkRangedTile(*hunter, 3));

    fight(100);
    // Only 141 frames have passed since the flight began, short of the 300 of flee_cd, so this hit
    // must not start another.
    hit(hunter, coward);
    fight(10);
    EXPECT_FALSE(coward->inFlee());
}

}
