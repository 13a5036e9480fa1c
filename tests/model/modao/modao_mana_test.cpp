/*
 * Drives the mana pool through a battle by setting the war machine's frame by hand, so
 * regeneration follows exact numbers. Each test starts the pool with initDungeon(true).
 */
#include "driver/attr_sheets.h"
#include "model/dungeon/dungeon_party.h"
#include "model/modao/info_modao.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_testing.h"

using namespace InfoModao;

namespace {

/// The pool holds 1000 and regains 60 a second; every gain is raised by half.
class ManaPool : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        provideAttrSheets(*this);
        forgetMp(); // as a client's start does
        InfoDungeon::debugSetModaoMP(100);
    }
};

TEST_F(ManaPool, RegeneratesIsSpentAndFreezesWhenTheBattleEnds) {
    addMpKillTD(500);
    EXPECT_EQ(getMp().max, 0);

    initDungeon(true);
    // Sixty frames are one second: 100 + 60 x 1.5 = 190. The refused 191 takes nothing, so 190 can
    // still be spent.
    WarMachine::testing::set({.frame = 60});
    EXPECT_EQ(getMp().current, 190);
    EXPECT_FALSE(useMp(191));
    EXPECT_TRUE(useMp(190));

    addMpKill(1);
    EXPECT_EQ(getMp().current, 60) << "20 x 2 x 1.5";
    WarMachine::testing::set({.frame = 120});
    battleOver();
    // The pool stopped at 60 + 90 = 150, so moving the frame afterwards changes nothing.
    WarMachine::testing::set({.frame = 0});
    EXPECT_EQ(getMp().current, 150);

    initDungeon(false);
    WarMachine::testing::set({.frame = 600});
    EXPECT_EQ(getMp().current, 100);
}

TEST_F(ManaPool, KeepsWhatLiesAboveTheMaximumAndItsOwnValueInBattle) {
    initDungeon(true);
    addMp(1100);
    EXPECT_EQ(getMp().current, 1000);
    getModaoData().set("mp", 2000);
    EXPECT_EQ(getMp().current, 1200);

    // While the battle is on, refreshMp keeps the 1200; once it is off, the pool returns to its
    // starting 100.
    WarMachine::testing::set({.on = true});
    refreshMp(false);
    EXPECT_EQ(getMp().current, 1200);
    WarMachine::testing::set({.on = false});
    refreshMp(false);
    EXPECT_EQ(getMp().current, 100);
}

}
