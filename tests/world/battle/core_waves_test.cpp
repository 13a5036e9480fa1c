// The boons of the core trial, each given to a hero as the trial gives them: a buff of the shrine's kind, with seed 0;
// and the guild's studied mending, which a run gives the same way.

#include "driver/combat_fixture.h"
#include "runtime/csv_parser.h"

namespace {

enum class Boon { kRaises, kHeals, kShields, kKeepsStanding };

struct BoonCase {
    int row; ///< of "core_wave_reward"
    Boon does;
    const char* attr = "";
};

class CoreBoons : public CombatFixture, public testing::WithParamInterface<BoonCase> {};

// A boon that does nothing on the party would be a wasted pick: each does what its card says.
TEST_P(CoreBoons, ABoonDoesWhatItsCardSays) {
    const BoonCase boon = GetParam();
    const Row row = CsvParser::getCsvData("core_wave_reward", boon.row);
    ASSERT_TRUE(row);
    const std::string name = row.text("name");
    provideSkills({"id=1"});
    const Recruit foe{.skills = {1}, .cells = "speed=0"};
    const auto hero = join(1, 4, 4, {.cells = "speed=0"});
    const double before = boon.does == Boon::kRaises ? hero->attrs[std::string_view(boon.attr)] : 0;
    hero->addShrineBuff(row.integer("buff_id"), 0);

    switch (boon.does) {
    case Boon::kRaises: EXPECT_GT(hero->attrs[std::string_view(boon.attr)], before) << name; break;
    case Boon::kHeals: {
        hero->battleData.hp = hero->getHpMax() / 2;
        fight(60 * 5);
        EXPECT_GT(hero->hp(), hero->getHpMax() / 2) << name << ": the hero, alone and hurt, heals nothing in 5 s";
        break;
    }
    case Boon::kShields: {
        hero->battleData.hp = hero->getHpMax() * 0.6;
        join(2, 5, 4, foe);
        EXPECT_GE(fightUntil([&] { return hero->getShield().points > 0; }), 0)
            << name << ": no shield rose while the hero was beaten for 10 s";
        EXPECT_LT(hero->hp(), hero->getHpMax() * 0.6) << "the hero was struck";
        break;
    }
    case Boon::kKeepsStanding: {
        hero->battleData.hp = 150;
        join(2, 5, 4, foe);
        fight(60 * 5);
        EXPECT_FALSE(hero->isDead()) << name;
        EXPECT_EQ(hero->hp(), 1) << "struck down to its last point";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(, CoreBoons,
                         testing::Values(BoonCase{1, Boon::kRaises, "atk"}, BoonCase{2, Boon::kRaises, "def"},
                                         BoonCase{3, Boon::kRaises, "attack_speed"}, BoonCase{4, Boon::kHeals},
                                         BoonCase{5, Boon::kShields}, BoonCase{6, Boon::kRaises, "atk"},
                                         BoonCase{7, Boon::kKeepsStanding}, BoonCase{8, Boon::kShields}),
                         [](const auto& info) { return "row" + std::to_string(info.param.row); });

class GuildBuffs : public CombatFixture {};

// A guild's studied buffs join the party as buffs of the shrine's kind too: its mending heals a hurt hero.
TEST_F(GuildBuffs, TheMendingHealsAHurtHero) {
    constexpr int kMending = 31; // of "union_buff"
    const Row row = CsvParser::getCsvData("union_buff", kMending);
    ASSERT_TRUE(row);
    const auto hero = join(1, 4, 4, {.cells = "speed=0"});
    hero->addShrineBuff(row.integer("buff_id_1"), 1);
    hero->battleData.hp = hero->getHpMax() / 2;
    fight(60 * 5);
    EXPECT_GT(hero->hp(), hero->getHpMax() / 2)
        << row.text("name") << ": the hero, alone and hurt, heals nothing in 5 s";
}

}
