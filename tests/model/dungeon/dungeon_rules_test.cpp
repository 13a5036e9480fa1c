/*
 * Exercises the dungeon rules on small sheets and runs that each test builds for itself. Abyss
 * tests replace the "abyss" sheet, move the player with gmSetAbyss and read the area, entrance and
 * random-map queries. Condition and quest tests first make a run with start(), because the checks
 * take no run argument and read the current one. The last test seeds a fixed team twice and
 * compares the draws.
 */
#include "driver/runtime_fixture.h"
#include "model/dungeon/condition.h"
#include "model/dungeon/info_dungeon.h"
#include "model/dungeon/stage_utils.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"

namespace {

using namespace InfoDungeon;

class DungeonRulesTest : public RuntimeFixture {
protected:
    /// A run without maps.
    static void start(int type, const std::string& id, const std::function<void(proto::dungeonRun&)>& more = {}) {
        // `more` runs after type and id are set, so it can fill in or override any field before
        // makeMaps turns the run into the current one.
        proto::dungeonRun run;
        run.type = type;
        run.dungeon_id = id;
        if (more) more(run);
        makeMaps(run);
    }
};

TEST_F(DungeonRulesTest, AreasEndAtTheirBossAndSkipTheLayerAfterIt) {
    // Rows 8 and 11 carry an area_id and close areas 1 and 2. Layer 11 directly follows the first
    // boss and belongs to no area, so area 2 begins at layer 12. The overLevel of akasa 1 is 9,
    // the level of row 7, which has is_akasa 2.
    provideSheet("abyss",
                 "id,layer,level,entrance,area_id,is_akasa,next,rare,guide_map,map_type\n"
                 "1,1,1,1,,,,1,1,a\n2,1,1,1,,,,1,,a\n3,1,1,1,,,,0,,a\n4,4,4,1,,,5,1,,a\n5,5,5,,,,,,,a\n"
                 "6,7,7,1,,1,,1,,a\n7,8,9,,,2,,,,a\n8,10,10,1,1,,,1,,a\n9,11,11,1,,,,1,,a\n10,12,12,1,,,,1,,a\n"
                 "11,20,20,1,2,,,1,,a\n");
    EXPECT_EQ(getLayerArea(10)->csv.id(), 1);
    EXPECT_FALSE(getLayerArea(11));
    EXPECT_EQ(getLayerArea(12)->chapterIndex, 2);
    EXPECT_EQ(getAkasaInfo(1)->overLevel, 9);

    gmSetAbyss(4, 4, 0, 0);
    EXPECT_EQ(getAreaInfo(1).mapsPassed, 1);
    EXPECT_FALSE(isBossOpen(CsvParser::getCsvData("abyss", 8)));
    EXPECT_EQ(getLayerRandomAbyss(1)->id, 2) << "neither the guide row nor one of rarity 0";
    EXPECT_EQ(getLayerRandomAbyss(1)->candidates, 1) << "a layer of one candidate is not unstable";
    const EntranceList first = getEntranceList(1);
    // The boss and the akasa have their own fields and do not count among the two entrances. The
    // deeper entrance comes first, so index 0 is row 4 with areaIndex 2.
    ASSERT_EQ(first.entrances.size(), 2);
    EXPECT_EQ(first.entrances[0].csv.id(), 4);
    EXPECT_EQ(first.entrances[0].areaIndex, 2);
    EXPECT_EQ(first.boss.id(), 8);
    EXPECT_EQ(first.akasa.id(), 6);

    gmSetAbyss(12, 12, 0, 0);
    EXPECT_EQ(getAreaInfo(1).mapsPassed, 2);
    EXPECT_TRUE(isAreaFinished(1));
    EXPECT_EQ(getAreaList().currentIndex, 2);
    EXPECT_EQ(getEntranceList(2).entrances.size(), 1);

    // With the player back on layer 1 the guide row is drawn, the very row that was passed over at
    // layer 4. No row has layer 3, so that query is empty.
    gmSetAbyss(1, 1, 0, 0);
    EXPECT_EQ(getLayerRandomAbyss(1)->id, 1);
    EXPECT_FALSE(getLayerRandomAbyss(3));
}

TEST_F(DungeonRulesTest, ConditionsReadTheRun) {
    start(TYPE::ABYSS, "0", [](auto& run) {
        run.level = 6;
        run.abyss_layer = 3;
        run.enter_layer = 2;
    });
    // LEVEL_MORE is strict: 6 passes against 5 and fails against 6. Several type lines must all
    // hold, while a later value line replaces an earlier one. Spaces, a bare \r and lines starting
    // with // are accepted, and an unknown type holds.
    const std::pair<const char*, bool> cases[] = {
        {"type=LEVEL_MORE\nvalue=5", true},
        {"type = LEVEL_MORE\rvalue = 6", false},
        {"type=LEVEL_MORE\nvalue=5\nvalue=7", false},
        {"type=NOT_ENTER_LAYER\ntype=LEVEL\nvalue=6", true},
        {"type=IS_ENTER_LAYER\ntype=LEVEL\nvalue=6", false},
        {"//type=IS_ENTER_LAYER\ntype=LEVEL_LESS\nvalue=1=2\nvalue=7", true},
        {"type=STAGE_INDEX_LESS\nvalue=99", false},
        {"type=HAVE_ITEM\nvalue=100100", false},
        {"type=UNHEARD_OF", true},
    };
    for (const auto& [text, holds] : cases) EXPECT_EQ(Condition::checkText(text), holds) << text;
    // The two prefixes name numbered columns, t1 with v1 and t2 with v2. A type may stand without
    // a value, as 10 does in both rows.
    EXPECT_TRUE(Condition::checkSheet(Row::of({{"t1", 5}, {"v1", 100100}, {"t2", 10}}), "t", "v"));
    EXPECT_FALSE(Condition::checkSheet(Row::of({{"t1", 10}, {"t2", 3}, {"v2", 6}}), "t", "v"));
}

TEST_F(DungeonRulesTest, AQuestRunHasItsTitleAndItsGoal) {
    provideSheet("quest", "id,type\n1,1\n2,2\n");
    provideSheet("quest_dungeon", "id,name\ncave,Cave\n");
    provideSheet("quest_map", "id,name\ncave_1,Rats\ncave_2,Bats\n");
    EXPECT_EQ(getTitle(TYPE::QUEST, "cave", 2).subtitle, "Bats");
    // Quest 1 has type 1 and is met at 9 of 10 (90%) but not at 17 of 20 (85%). Quest 2 has type 2
    // and is not met even at 9 of 10. A total of 0 counts as met.
    const struct {
        int quest, count, total;
        bool isMet;
    } cases[] = {{1, 9, 10, true}, {1, 17, 20, false}, {2, 9, 10, false}, {1, 0, 0, true}};
    for (const auto& goal : cases) {
        start(TYPE::QUEST, "cave", [&](auto& run) {
            run.quest_id = goal.quest;
            run.pass_count = goal.count;
            run.pass_total = goal.total;
        });
        EXPECT_EQ(isPassed().isPassed, goal.isMet) << goal.count << " of " << goal.total;
    }
}

TEST_F(DungeonRulesTest, AFixedTeamFollowsItsRowAndItsSeed) {
    StageUtils::initFixed(1, 77);
    const auto first = StageUtils::getFixedHero();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[1]->id, 3);
    EXPECT_EQ(first[1]->pos, 2);
    EXPECT_EQ(first[0]->skill_enc[1], 2);
    EXPECT_EQ(first[0]->skill_enc[5], 1);
    EXPECT_EQ(first[0]->equips.size(), 2);
    EXPECT_EQ(first[0]->equips.at(0).enhance_level, 2);
    EXPECT_EQ(first[1]->equips.size(), 1);
    const auto pet = StageUtils::getFixedPet().at(0);

    // The same row and seed must repeat the draws, here the hair of a hero and the def_seed of a
    // pet.
    StageUtils::initFixed(1, 77);
    EXPECT_EQ(StageUtils::getFixedHero()[1]->hair, first[1]->hair);
    EXPECT_EQ(StageUtils::getFixedPet()[0]->def_seed, pet->def_seed);
}

}
