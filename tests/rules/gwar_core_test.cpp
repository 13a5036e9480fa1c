/*
 * Plays small battles between two camps and compares winner, round, losses, placement and single
 * hits with values worked out by hand. A test changes attrs or config, writes the sheets, then
 * makes a GwarCore and fills it with pvp, or with pve for monsters; start plays to the end, while
 * next takes one turn. The core works on the very records it is given, so they can be read or
 * changed from outside. Several tests copy core.random before a step and replay the copy, since
 * one draw too many would change everything drawn later.
 */
#include "driver/runtime_fixture.h"
#include "proto/union.h"
#include "rules/gwar_core.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"

#include <fmt/format.h>

namespace {

using JOB = GwarCore::JOB;
using Values = std::map<std::string, std::string>;

/// Round sheets in place of the pack's: no chance of a dodge, a critical or a block unless a case asks for one, and
/// every multiplier 1, so that each hit is atk × atk / (atk + def) and battles can be worked out by hand.
class GwarCoreTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // attrs is replaced as a whole, but config only has the keys below written back. A test
        // that calls SetUp again to undo a case may therefore change just these config keys, or
        // the value would stay for the next case.
        attrs = {{"dodge", "0"},           {"critical", "0"},     {"criticalmp", "200"}, {"block", "0"},
                 {"block_dmgresis", "50"}, {"dmgadd", "0"},       {"dmgadd_w", "0"},     {"dmgadd_a", "0"},
                 {"dmgadd_m", "0"},        {"dmgadd_s", "0"},     {"hp_percent", "0"},   {"heal", "0"},
                 {"shield", "0"},          {"attack_times", "0"}, {"archer_weight", "0"}};
        for (const char* attacker : {"w", "a", "m"}) {
            for (const char* target : {"w", "a", "m", "s"}) config[fmt::format("gwar_{}_{}", attacker, target)] = "1";
            config[fmt::format("gwar_attack_times_{}", attacker)] = "1";
        }
        for (const char* job : {"w", "a", "m", "s"}) config[fmt::format("gwar_archer_weight_{}", job)] = "1";
        config["gwar_damage_ratio"] = "1";
        config["gwar_damage_add"] = "";
        provideSheet("union_battle_buff", "id,round_start,round_end,job,attr_1,add_value_1\n"
                                          "1,1,99,0,shield,1\n2,2,99,0,heal,50\n3,1,2,1,dmgadd,100\n");
        provideSheet("gwar_base_num",
                     "id,class1_hp,class1_atk,class1_def,class3_hp,class3_atk,class3_def,class3_score\n"
                     "1,100,10,0,100,0,0,1000\n2,100,10,0,200,0,0,2000\n3,100,10,0,400,0,0,4000\n");
        provideSheet("gwar_monster",
                     "id,type,turn,size,class,hp_ratio,atk_ratio,def_ratio,action_sort,action_combine,affect_target,"
                     "affect_type,affect_range,target_type,dmg_w,dmg_a,dmg_m\n"
                     "1,10,4,2,3,1,1,1,1,0,0,,,,1,1,1\n"
                     "2,10,4,1,1,1,100,1,2,0,1,3,1,,1,1,1\n"
                     "3,10,2,1,1,1,1,1,1,0,2,,1,1,1,1,1\n");
        // An &comma; stands for a comma inside a cell. In row 2 the empty place between the two
        // semicolons puts nobody down, so that row makes the boss and two companions.
        provideSheet("gwar_monster_create", "id,monster_1,location_1,monster_2,location_2,gwar_attack_times_w,"
                                            "gwar_attack_times_a,gwar_attack_times_m\n"
                                            "1,1,1&comma;3,,,1,1,1\n"
                                            "2,1,1&comma;3,2,3&comma;1;;3&comma;5,1,1,1\n"
                                            "3,3,1&comma;3,,,1,1,1\n");
        provideSheet("hero", "id,class\n100020,1\n100030,2\n100040,3\n100050,4\n");
        writeSheets();
    }

    // Turns attrs and config into sheets and drops what was parsed before, so it has to run after
    // a change and before the battle is set up. Commas in config values are escaped because a list
    // such as 0,0.5,1 must stay one cell; attribute values are written as they are and must hold
    // no comma.
    void writeSheets() {
        std::string attrText = "id,default\n";
        for (const auto& [id, value] : attrs) attrText += id + "," + value + "\n";
        provideSheet("gwar_attr", attrText);
        std::string configText = "id,value\n";
        for (const auto& [id, value] : config)
            configText += id + "," + StringUtil::replaceAll(value, ",", "&comma;") + "\n";
        provideSheet("union_config", configText);
        CsvParser::clearCache();
    }

    // hp goes in twice: attrs holds the unit's full strength, battleData what is left of it. Tests
    // fell a unit by setting the second to 0.
    static TeamOneRef unit(int id, int job, double hp, double atk, double def = 0) {
        const auto record = make<teamOne>();
        record->id = id;
        record->job = job;
        record->attrs = {.hp = hp, .atk = atk, .def = def};
        record->battleData.hp = hp;
        return record;
    }

    /// The draws that the generator has taken since it was made from the seed.
    static int drawsSince(std::int64_t seed, const Random& random) {
        Random replay(static_cast<double>(seed));
        int count = 0;
        for (; replay.state() != random.state() && count < 1000; ++count) replay.next();
        return count;
    }

    Values attrs;
    Values config;
};

TEST_F(GwarCoreTest, PlacesAnArmyByJobAndIdWhateverTheListOrder) {
    TeamArr army;
    for (int id = 1; id <= 7; ++id) army.push_back(unit(id, JOB::W, 10, 1));
    for (int id = 8; id <= 9; ++id) army.push_back(unit(id, JOB::M, 10, 1));
    for (int id = 10; id <= 15; ++id) army.push_back(unit(id, JOB::A, 10, 1));
    std::ranges::reverse(army);
    GwarCore core;
    core.pvp(army, {unit(16, JOB::W, 10, 1)}, 1);

    std::vector<std::tuple<int, int, int>> placed;
    for (const TeamOneRef& record : core.getTeamArr(1)) placed.emplace_back(record->id, record->x, record->y);
    const std::vector<std::tuple<int, int, int>> expected{{1, 3, 1},  {2, 2, 1},  {3, 4, 1},  {4, 1, 1},  {5, 5, 1},
                                                          {6, 3, 2},  {7, 2, 2},  {8, 3, 3},  {9, 2, 3},  {10, 3, 4},
                                                          {11, 2, 4}, {12, 4, 4}, {13, 1, 4}, {14, 5, 4}, {15, 3, 5}};
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(core.teamInitCountMap[1], 15);
}

// The war has turns for three jobs: a priest is lent as one of the mages, and placed with them.
TEST_F(GwarCoreTest, APriestFightsAmongTheMages) {
    const auto jobOf = [](std::int64_t baseId) {
        return GwarCore::makeHero(std::make_shared<const proto::gwarHeroInfo>(proto::gwarHeroInfo{.base_id = baseId}))
            .job;
    };
    const std::vector<std::pair<std::int64_t, int>> cases{
        {100020, JOB::W}, {100030, JOB::A}, {100040, JOB::M}, {100050, JOB::M}, {999999, 0}};
    for (const auto& [baseId, job] : cases) EXPECT_EQ(jobOf(baseId), job) << baseId;

    // A priest listed before a warrior and a mage stands behind the warrior, beside the mage on the second line.
    const TeamOneRef priest = unit(1, jobOf(100050), 10, 5);
    GwarCore core;
    core.pvp({priest, unit(2, JOB::W, 10, 1), unit(3, JOB::M, 10, 5)}, {unit(4, JOB::W, 10, 1)}, 1);
    // The priest has a lower id than the mage, so it gets the middle place of their line.
    EXPECT_EQ(std::make_pair(priest->x, priest->y), std::make_pair(3, 2));
}

TEST_F(GwarCoreTest, ClosesRanksOverEmptiedLinesWhileMonstersStay) {
    // Four lines of warriors, mages and archers; line 2 falls before the second forward turn.
    TeamArr army{unit(1, JOB::W, 10, 0), unit(2, JOB::M, 10, 0), unit(3, JOB::A, 10, 0), unit(4, JOB::A, 10, 0),
                 unit(5, JOB::A, 10, 0), unit(6, JOB::A, 10, 0), unit(7, JOB::A, 10, 0), unit(8, JOB::A, 10, 0)};
    GwarCore core;
    core.pvp(army, {unit(9, JOB::W, 10, 0)}, 3);
    core.next(true);
    core.next(true);
    for (const TeamOneRef& record : core.getTeamArr(1)) {
        // The fall is made by hand, as nobody here has any attack. The next turn notices it,
        // reports the id in dieArr and takes the unit off the list.
        if (record->id == 2) record->battleData.hp = 0;
    }
    const auto step = core.next(true);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->turn.dieArr, std::vector<int>{2});
    std::map<int, int> lines;
    for (const TeamOneRef& record : core.getTeamArr(1)) lines[record->id] = record->y;
    EXPECT_EQ(lines, (std::map<int, int>{{1, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 3}}));

    GwarCore boss;
    boss.pve({unit(1, JOB::W, 10, 0)}, 1, 3);
    const int line = boss.getTeamArr(2).front()->y;
    for (int turn = 0; turn < 5; ++turn) boss.next(false);
    EXPECT_EQ(boss.getTeamArr(2).front()->y, line);
}

TEST_F(GwarCoreTest, DecidesBattlesAsWorkedOutByHand) {
    // In the archers' case a warrior of 40 needs four hits of 12, so the two need eight, which is
    // just what two rounds of four strikes give. The case holds only if no strike goes to a unit
    // that has already fallen.
    const struct {
        const char* working;
        Values config;
        std::vector<int> firstBuffs;
        TeamArr first;
        TeamArr second;
        int winCamp;
        int round;
        // The share of the winner's starting units that fell: 1 of 2 in the last case. The loser's
        // losses do not enter.
        double lossRatio;
    } cases[] = {
        {"warriors strike once a round: 60 - 50 - 50 falls in round 2, 100 - 30 stands",
         {},
         {},
         {unit(1, JOB::W, 100, 50)},
         {unit(2, JOB::W, 60, 30)},
         1,
         2,
         0},
        {"a mage at 1.5 times against warriors: 100 - 60 - 60 falls in round 2's mage turn",
         {{"gwar_m_w", "1.5"}},
         {},
         {unit(1, JOB::M, 100, 40)},
         {unit(2, JOB::W, 100, 10)},
         1,
         2,
         0},
        {"defence: 40 × 40 / (40 + 60) = 16 a round against 10; 50 falls in round 4",
         {},
         {},
         {unit(1, JOB::W, 100, 40)},
         {unit(2, JOB::W, 50, 10, 60)},
         1,
         4,
         0},
        {"two archers strike twice, each for 25 / 2, floored to 12; 12 × 4 a round fells 40 then 40",
         {{"gwar_attack_times_a", "2"}},
         {},
         {unit(1, JOB::A, 100, 25), unit(2, JOB::A, 100, 25)},
         {unit(3, JOB::W, 40, 1), unit(4, JOB::W, 40, 1)},
         1,
         2,
         0},
        {"damage grows by round: 10, 15, 20, then 20 again, so 60 falls in round 4",
         {{"gwar_damage_add", "0,0.5,1"}},
         {},
         {unit(1, JOB::W, 100, 10)},
         {unit(2, JOB::W, 60, 1)},
         1,
         4,
         0},
        {"a warrior buff of +100% in rounds 1 and 2: 20, 20, 10, so 50 falls in round 3",
         {},
         {3},
         {unit(1, JOB::W, 100, 10)},
         {unit(2, JOB::W, 50, 1)},
         1,
         3,
         0},
        {"the winner lost one of two: an archer that only sees mages fells the mage for 100, then the warrior's "
         "100 and 100 fell the archer",
         {{"gwar_archer_weight_w", "0"}},
         {},
         {unit(1, JOB::W, 300, 100), unit(2, JOB::M, 50, 0)},
         {unit(3, JOB::A, 150, 100)},
         1,
         2,
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.working);
        for (const auto& [key, value] : c.config) config[key] = value;
        writeSheets();
        GwarCore core;
        core.pvp(c.first, c.second, 11, c.firstBuffs);
        const gwarOutcome outcome = core.start();
        EXPECT_EQ(outcome.winCamp, c.winCamp);
        EXPECT_EQ(outcome.round, c.round);
        EXPECT_DOUBLE_EQ(outcome.lossRatio, c.lossRatio);
        SetUp();
    }
}

TEST_F(GwarCoreTest, DrawsThreeTimesForAHitOnceForADodgeAndNeverForAShield) {
    const struct {
        const char* what;
        Values attrs;
        int draws;
        // Compared as a whole, so a flag that a case does not name must keep its default. The
        // critical block does 50 × 2 × 0.5 = 50, the same as a plain hit, and only the flags tell
        // them apart.
        dmgPack pack;
    } cases[] = {
        {"a plain hit", {}, 3, {.dmg = 50}},
        {"a dodge", {{"dodge", "100"}}, 1, {.isDodge = true}},
        {"a shield", {{"shield", "1"}}, 0, {.isShield = true}},
        {"a critical block: 50 × 200 / 100 × (1 - 50 / 100)",
         {{"critical", "100"}, {"block", "100"}},
         3,
         {.dmg = 50, .isCritical = true, .isBlock = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : c.attrs) attrs[key] = value;
        writeSheets();
        GwarCore core;
        core.pvp({unit(1, JOB::W, 100, 50)}, {unit(2, JOB::W, 100, 50, 0)}, 5);
        // Shields are given out when a round opens, so the round is opened by hand before damage
        // is called directly.
        core.onNewRound(false);
        const Random before = core.random;
        const dmgPack pack = core.damage(*core.getTeamArr(1)[0], *core.getTeamArr(2)[0], 1);
        EXPECT_EQ(pack, c.pack);
        int draws = 0;
        // The bound of 10 ends the count if the copy never meets the core's state, and the case
        // then fails.
        for (Random replay = before; replay.state() != core.random.state() && draws < 10; ++draws) replay.next();
        EXPECT_EQ(draws, c.draws);
        SetUp();
    }
}

TEST_F(GwarCoreTest, ANoughtOverNoughtHitDoesNoDamageButDrawsAsUsual) {
    attrs["critical"] = "100";
    writeSheets();
    GwarCore core;
    // Attack and defence of 0 make the formula 0 × 0 / (0 + 0), which has no value, so damage has
    // to settle on 0 itself. The critical is still flagged.
    core.pvp({unit(1, JOB::W, 100, 0)}, {unit(2, JOB::W, 100, 0, 0)}, 5);
    core.onNewRound(false);
    const Random before = core.random;
    const dmgPack pack = core.damage(*core.getTeamArr(1)[0], *core.getTeamArr(2)[0], 1);
    EXPECT_EQ(pack, (dmgPack{.dmg = 0, .isCritical = true}));
    Random replay = before;
    // A hit that does nothing still takes its three draws; skipping them would shift every later
    // choice in the battle.
    for (int draw = 0; draw < 3; ++draw) replay.next();
    EXPECT_EQ(replay.state(), core.random.state());
}

TEST_F(GwarCoreTest, EndsABattleInWhichNoSideCanHurtTheOther) {
    // No hit point can be lost in these battles, each for its own reason: the formula gives 0, no
    // target can be chosen, or the multiplier wipes out the hit. Nobody would ever fall, so
    // something else has to end them.
    const struct {
        const char* what;
        Values config;
        TeamArr first;
        TeamArr second;
    } cases[] = {
        {"no attack and no defence on either side", {}, {unit(1, JOB::W, 100, 0)}, {unit(2, JOB::W, 100, 0)}},
        {"archers that weigh their targets at 0",
         {{"gwar_archer_weight_a", "0"}},
         {unit(1, JOB::A, 100, 50)},
         {unit(2, JOB::A, 100, 50)}},
        {"a multiplier of 0", {{"gwar_w_w", "0"}}, {unit(1, JOB::W, 100, 50)}, {unit(2, JOB::W, 100, 50)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : c.config) config[key] = value;
        writeSheets();
        GwarCore core;
        core.pvp(c.first, c.second, 9);
        const gwarOutcome outcome = core.start();
        EXPECT_TRUE(core.over);
        EXPECT_EQ(outcome.round, 2) << "the guard looks at the end of the first round";
        // With nobody fallen the winner may be either camp, and both counts stay at 1.
        EXPECT_TRUE(outcome.winCamp == 1 || outcome.winCamp == 2);
        EXPECT_EQ(core.teamCountMap[1], 1);
        EXPECT_EQ(core.teamCountMap[2], 1);
        SetUp();
    }
}

TEST_F(GwarCoreTest, ArchersWhoseTargetsWeighNothingDrawAndHitNoOne) {
    config["gwar_archer_weight_w"] = "0";
    writeSheets();
    GwarCore core;
    core.pvp({unit(1, JOB::A, 100, 50)}, {unit(2, JOB::W, 100, 0)}, 9);
    for (int turn = 1; turn < 8; ++turn) core.next(false);
    const Random before = core.random;
    const auto step = core.next(true);
    ASSERT_TRUE(step);
    // Weights that add up to 0 still cost the archer a draw but name no target.
    EXPECT_TRUE(step->turn.attackData.hits.empty());
    Random replay = before;
    replay.next(); // the turn's camp order
    replay.next(); // the archer's choice
    EXPECT_EQ(replay.state(), core.random.state());
}

TEST_F(GwarCoreTest, EndsABattleWhoseStateComesBack) {
    // Two archers strike eight times a round into shields that every round renews: both can hurt, neither ever does.
    // A round takes 32 draws (the turns' camp orders, two tie directions, the sixteen choices), so the generator comes
    // back every 2,048 rounds.
    attrs["shield"] = "100";
    // A shield point takes one hit, so 100 is far more than the eight hits that each archer faces
    // in a round. The 32 draws are 14 camp orders, 2 tie directions and 2 × 8 choices, and 2,048 ×
    // 32 = 65,536 is the generator's whole range.
    config["gwar_attack_times_a"] = "8";
    config["gwar_attack_times_w"] = "0";
    writeSheets();
    GwarCore core;
    core.pvp({unit(1, JOB::A, 100, 50)}, {unit(2, JOB::A, 100, 50)}, 21);
    const gwarOutcome outcome = core.start();
    // The check for harmless camps does not help here, as both could do damage. The battle ends
    // because the same state must lead to the same rounds again.
    EXPECT_TRUE(core.over);
    EXPECT_EQ(outcome.round, 4096 + 1) << "the state saved after round 2,048 comes back after round 4,096";
    EXPECT_EQ(core.getTeamArr(1)[0]->battleData.hp, 100);
    EXPECT_EQ(core.getTeamArr(2)[0]->battleData.hp, 100);
}

TEST_F(GwarCoreTest, ABattleThatEndsIsUntouchedByTheGuard) {
    // Camp 2 heals 50% a round from round 2 and so outlasts 40 a round; camp 1 takes 30 a round and falls in round 4.
    GwarCore core;
    // The fifth argument holds camp 1's buffs and the sixth camp 2's. Camp 1 goes 100, 70, 40, 10
    // and falls to the fourth blow, and no guard may cut in before that.
    core.pvp({unit(1, JOB::W, 100, 40)}, {unit(2, JOB::W, 100, 30)}, 4, {}, {2});
    const gwarOutcome outcome = core.start();
    EXPECT_EQ(outcome.winCamp, 2);
    EXPECT_EQ(outcome.round, 4);
    EXPECT_EQ(core.teamCountMap[1], 0);
}

TEST_F(GwarCoreTest, AnEmptyArmyLosesAtOnceAndTwoEmptyOnesDrawTheWinnerFirst) {
    GwarCore one;
    one.pvp({}, {unit(1, JOB::W, 10, 1)}, 3);
    EXPECT_EQ(one.isOver(), std::make_pair(true, 2));
    EXPECT_DOUBLE_EQ(one.start().lossRatio, 0);

    GwarCore none;
    none.pvp({}, {}, 3);
    Random expected(3);
    // With both armies empty the winner is the first draw from seed 3, which a fresh generator
    // repeats here.
    EXPECT_EQ(none.isOver(), std::make_pair(true, expected.getInt(1, 2)));
    EXPECT_EQ(none.start().lossRatio, 0) << "no 0 / 0 for a winner that started with nobody";
}

TEST_F(GwarCoreTest, MakesTheSeedCountModuloTheGeneratorsRange) {
    GwarCore large;
    // The seed is 2,621,440,007, more than a signed 32-bit integer holds, so the LL is needed and
    // the seed must be taken as 64 bits. Modulo 65,536 it leaves 7.
    large.pvp({}, {}, 65536LL * 40000 + 7);
    GwarCore small;
    small.pvp({}, {}, 7);
    EXPECT_EQ(large.random.state(), small.random.state());
}

TEST_F(GwarCoreTest, ReturnsTheNextRoundWhenTheFourteenthTurnDecides) {
    // The boss strikes in turn 14 for 100 × 100 / 100 = 100 against a warrior of 100 hp that cannot hurt it.
    GwarCore core;
    core.pve({unit(1, JOB::W, 100, 0)}, 2, 8);
    const gwarOutcome outcome = core.start();
    EXPECT_EQ(outcome.winCamp, 2);
    // The warrior falls in the last turn of round 1, and by then the round counter has moved on.
    EXPECT_EQ(outcome.round, 2);
}

TEST_F(GwarCoreTest, ABossFallRaisesTheLevelAndBringsTheMonstersBack) {
    // Every unit absorbs one hit a round; the warrior strikes twice for 100 × 100 / 100 / 2 = 50, so the boss's 100 hp
    // at level 1 fall in round 2. It comes back with level 2's 200.
    attrs["shield"] = "1";
    config["gwar_attack_times_w"] = "2";
    writeSheets();
    GwarCore core;
    core.pve({unit(10, JOB::W, 1000, 100)}, 2, 8);
    ASSERT_EQ(core.getTeamArr(2).size(), 3U);
    EXPECT_EQ(core.bossID, 1) << "monsters take the lowest ids that no player holds";
    core.next(false);
    // The boss's companions fall at once, so that they have left the list when the boss falls.
    for (const TeamOneRef& monster : core.getTeamArr(2)) {
        if (!monster->isBoss) monster->battleData.hp = 0;
    }
    while (core.level == 1 && core.round < 5) core.next(false);
    // The shield takes the first of the two strikes, so one of 50 lands in each round: 100, 50, 0.
    EXPECT_EQ(core.round, 2);
    EXPECT_EQ(core.level, 2);
    // The score is that of the level just beaten, 1000 from row 1, not the 2000 of the level now
    // reached.
    EXPECT_DOUBLE_EQ(core.pveScore, 1000);
    const TeamOneRef boss = core.getTeamArr(2).front();
    EXPECT_EQ(boss->battleData.hp, 200);
    EXPECT_EQ(boss->battleData.hpMax, 200);
    while (core.turn != 1) core.next(false);
    // Up to the end of the round the boss stands alone; its companions come back only in the first
    // turn of the next one.
    EXPECT_EQ(core.getTeamArr(2).size(), 1U);

    const auto step = core.next(true);
    ASSERT_TRUE(step);
    std::vector<std::tuple<int, int, double>> back;
    for (const TeamOneRef& monster : step->returned) {
        back.emplace_back(monster->id, monster->x, monster->battleData.shield);
    }
    EXPECT_EQ(back, (std::vector<std::tuple<int, int, double>>{{2, 5, 0}, {3, 1, 0}})) << "no shield in that round";
    // The boss was there when the round opened and so has its shield, while the other two joined
    // after shields were given out.
    EXPECT_EQ(boss->battleData.shield, 1);
    EXPECT_EQ(core.teamCountMap[2], 3);
}

TEST_F(GwarCoreTest, AMonsterThatDrawsItsEnemyDrawsEvenWithNoOneStanding) {
    GwarCore core;
    core.pve({unit(1, JOB::W, 100, 0)}, 3, 8);
    const teamOne& monster = *core.getTeamArr(2).front();
    const Random before = core.random;
    // An empty list leaves nothing to pick, yet the draw is still made; without it the generator
    // would be one step behind.
    EXPECT_TRUE(core.getAffectTarget(monster, {}).empty());
    Random replay = before;
    replay.next();
    EXPECT_EQ(replay.state(), core.random.state());
}

}
