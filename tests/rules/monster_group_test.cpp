/*
 * Builds waves of monsters from a one-row sheet and checks which monsters they hold and how many
 * random draws that took. compose writes the row, starts the generator again from seed 7 and calls
 * the rules; draws then replays that seed until it meets the generator's state, so it speaks for
 * the latest compose only.
 */
#include "driver/runtime_fixture.h"
#include "rules/monster_group.h"
#include "runtime/string_util.h"

namespace {

using Entries = std::vector<monsterGroup::Entry>;
using testing::ElementsAre;

/// Library N holds the monster N alone; 7 holds the free one and a costly one.
class MonsterGroupTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // difficulty_value is what a monster costs. Class 11 marks an elite and class 12 a boss.
        // There is no monster 99, so library 6 comes out empty.
        provideSheet("monster", "id,class,difficulty_value,rare\n1,1,3,1\n2,2,1,1\n3,11,5,1\n4,12,9,1\n5,1,0,1\n");
        provideSheet("drop_lib", "id,type,base_1\n1,6,id=1\n2,6,id=2\n3,6,id=3\n4,6,id=4\n5,6,id=5\n6,6,id=99\n"
                                 "7,6,id=1&comma;5\n");
    }

    Waves compose(const NamedCells& cells, const MonsterGroups::Setting& setting = {}) {
        std::string header = "id";
        std::string row = "1";
        for (const auto& [column, cell] : Row::of({{"battle_times", 1}}).with(cells).cells()) {
            header += "," + column;
            row += "," + StringUtil::replaceAll(cell.text(), ",", "&comma;");
        }
        provideSheet("monster_create", header + "\n" + row + "\n");
        // Each call writes the same sheet anew, so the parsed copy has to go, or a second case
        // could see the first one's row.
        CsvParser::clearCache();
        random = Random(7);
        return MonsterGroups::compose(1, random, setting);
    }

    /// How many draws the last group took.
    int draws() const {
        Random replay(7);
        int count = 0;
        for (; replay.state() != random.state() && count < 1000; ++count) replay.next();
        return count;
    }

    Random random;
};

TEST_F(MonsterGroupTest, ABudgetBuysMonstersWithTheDrawsThatTheServerCounts) {
    // Buying goes on while budget is left: with 5 and a cost of 3, two are bought for 6. Entries
    // come out by id, not in order of purchase. A range such as 1~1 takes a draw though it has one
    // outcome.
    const struct {
        const char* what;
        NamedCells cells;
        Entries monsters;
        int draws;
    } cases[] = {
        {"the last one overspends", {{"base_difficulty", 5}, {"random_drop_battle1", 1}}, {{1, 2}}, 2},
        {"one pick, repeated",
         {{"base_difficulty", 4}, {"random_drop_battle1", 2}, {"is_random_battle1", 1}},
         {{2, 4}},
         1},
        {"fixed picks come out of the budget",
         {{"base_difficulty", 7}, {"drop_battle1", "3;6"}, {"random_drop_battle1", 2}},
         {{2, 2}, {3, 1}},
         3},
        {"fixed monsters are free",
         {{"base_difficulty", "1~1"}, {"battle_monster_1", 4}, {"battle_monster_num_1", 2}, {"random_drop_battle1", 2}},
         {{2, 1}, {4, 2}},
         2},
        {"an empty library ends the loop", {{"base_difficulty", 5}, {"random_drop_battle1", 6}}, {}, 0},
        {"so does a monster that costs nothing",
         {{"base_difficulty", 5}, {"random_drop_battle1", 5}, {"is_random_battle1", 1}},
         {{5, 1}},
         1},
    };
    for (const auto& [what, cells, monsters, drawCount] : cases) {
        EXPECT_EQ(compose(cells).at(0).monsters, monsters) << what;
        EXPECT_EQ(draws(), drawCount) << what;
    }
}

TEST_F(MonsterGroupTest, FreeMonstersEndOnlyALoopThatCouldNotEnd) {
    EXPECT_LT(compose({{"base_difficulty", 5}, {"random_drop_battle1", 5}}).at(0).monsters.at(0).num, 100);
    const Entries mixed = compose({{"base_difficulty", 30}, {"random_drop_battle1", 7}}).at(0).monsters;
    ASSERT_EQ(mixed.size(), 2);
    // Free picks do not end the loop while the library also holds a monster with a cost, so the
    // whole budget is spent: 30 / 3 = 10.
    EXPECT_EQ(mixed[0], (monsterGroup::Entry{1, 10}));
}

TEST_F(MonsterGroupTest, LaterWavesCarryTheirSettingsOverAndGrowWithDepth) {
    const Waves waves = compose({{"battle_times", 4},
                                 {"base_difficulty", 2},
                                 {"deep_ratio", 1},
                                 {"battle_ratio", "2,9,9;4,1,2"},
                                 {"battle_time", "3,900"},
                                 {"random_drop_battle1", 2},
                                 {"drop_battle4", 3}},
                                {.depth = 2, .maxDepth = 4});
    // Depth 2 of 4 lifts the budget from 2 to 2 × 1.5 = 3. The ratios that start with 4 fit the
    // four waves: 1, then 2, which gives 6, then 1 again. In wave 4 monster 3 costs 5 and uses up
    // the budget.
    EXPECT_EQ(waves, (Waves{{{{2, 3}}, {}}, {{{2, 6}}, 600}, {{{2, 3}}, 900}, {{{3, 1}}, 900}}));
}

TEST_F(MonsterGroupTest, AMutationAddsExtrasWavesAndElites) {
    const Row mutation = Row::of({{"ex_difficulty", 1},
                                  {"difficulty_multi_2", 0.5},
                                  {"wave_add_2", 1},
                                  {"wave_add_11", 5},
                                  {"elite_num_add", 2}});
    Waves waves = compose({{"base_difficulty", 1}, {"random_drop_battle1", 2}, {"mutate_drop_battle", 3}},
                          {.mutation = mutation});
    ASSERT_EQ(waves.size(), 2) << "an extra elite does not count for the extra waves";
    // The budget of 1 grows by 0.5 to 1.5, which takes two monsters of cost 1.
    EXPECT_EQ(waves[1].monsters, (Entries{{2, 2}, {3, 1}}));

    const auto idsOf = [&](const monsterGroup& wave) {
        std::vector<int> ids;
        for (const auto& member : MonsterGroups::membersOf(wave, mutation)) ids.push_back(member.id);
        return ids;
    };
    // elite_num_add puts two more beside the wave's one elite, monster 3.
    EXPECT_THAT(idsOf(waves[0]), ElementsAre(2, 2, 3, 3, 3));
    EXPECT_THAT(idsOf({.monsters = {{3, 1}, {4, 1}}}), ElementsAre(3, 4)) << "a boss's wave gets no elites";
    EXPECT_EQ(errorOf([&] { idsOf({.monsters = {{99, 1}}}); }), "monster miss id:99");
}

}
