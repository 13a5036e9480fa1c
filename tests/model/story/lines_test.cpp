/*
 * Checks rules that several models read out of sheets: conditions and draws for story lines, quest
 * reward bands, quest targets and mission marks. Most tests provide a few rows of their own, so
 * the expected ids follow from the text above each check. The models are called directly, with no
 * login.
 */
#include "driver/runtime_fixture.h"
#include "model/kanban/info_kanban.h"
#include "model/mission/info_mission.h"
#include "model/story/lines_manager.h"
#include "model/task/info_task_quest.h"
#include "proto/mission.h"
#include "runtime/random.h"

namespace {

using StoryRules = RuntimeFixture;

TEST_F(StoryRules, AConditionHoldsByItsOperatorAndTheRulesForEmptyCells) {
    const Row row = Row::of({{"npc", 7}, {"map_type", "grove"}, {"type", ""}, {"min_layer", 4}, {"max_layer", ""}});
    const struct {
        const char* condition;
        bool emptyPasses;
        // A list after = holds when one entry matches, spaces aside, and the gap in "3,,8" matches
        // nothing. An empty cell follows emptyPasses under =, and "type=0" shows it is not read as
        // zero. An empty max_layer sets no bound, so it holds even when emptyPasses is false.
        bool holds;
    } cases[] = {
        {"npc = 3, 7", false, true},     {"npc=3,,8", true, false},       {"npc!=7", true, false},
        {"min_layer<=12", true, true},   {"min_layer<4", true, false},    {"max_layer>=9", false, true},
        {"map_type=grove", false, true}, {"map_type=crypt", true, false}, {"type=1", true, true},
        {"type=0", false, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(LinesManager::holds(row, test.condition, test.emptyPasses), test.holds) << test.condition;
    }
}

TEST_F(StoryRules, SeededLinesAreDrawnByRarityInTheOrderOfTheirIds) {
    provideSheet("abyss_hint", "id,timing,rare\n4,2,1\n3,1,3\n2,1,1\n1,1,0\n5,12,1\n");
    for (int seed = 1; seed < 20000; seed += 997) {
        // Row 2 takes the first three quarters of the draw and row 3 the last; row 1, with rare 0,
        // is not drawn. The sheet lists them backwards, so the expected id also depends on sorting
        // by id.
        const int expected = Random(seed).next() < 0.75 ? 2 : 3;
        EXPECT_EQ(LinesManager::getAbyssHint(true, 1, seed).id(), expected);
        // With false the draw lands on the one row of timing 2, whatever the seed.
        EXPECT_EQ(LinesManager::getAbyssHint(false, 1, seed).id(), 4);
    }
}

TEST_F(StoryRules, AHeroTakesTimeByTheCharacterAndDoesNotRepeatHimself) {
    provideSheet("lines_hero_enter_camp", "id,rare,text\n5,1,一二三四五六七八九十\n");
    // The ten characters take thirty bytes in UTF-8, so counting bytes would give a longer time.
    EXPECT_EQ(LinesManager::getEnterCamp(1, 1, 0).time, 160);
    // Row 5 was the last line said, and it is the sheet's one row, so no line is left.
    EXPECT_FALSE(LinesManager::getEnterCamp(1, 1, 5).row);
}

TEST_F(StoryRules, RewardBandsBeginAgainOnlyWhereTheLevelFalls) {
    provideSheet("task_quest_reward",
                 "id,reward_type,level,reward_id_1,reward_num_1\n1,A,10,1,1\n2,A,20,2,1\n3,B,5,3,1\n4,C,15,4,1\n");
    // A level gets the first row of its type that it does not exceed: 10 takes row 1, 11 row 2,
    // and 21 nothing. B starts afresh because its 5 lies below A's 20. C's 15 follows B's 5
    // without a fall, so its band begins at 6.
    const std::tuple<const char*, int, int> cases[] = {{"A", 10, 1}, {"A", 11, 2}, {"A", 21, 0},
                                                       {"B", 1, 3},  {"C", 5, 0},  {"C", 6, 4}};
    for (const auto& [type, level, item] : cases) {
        const auto rewards = InfoTaskQuest::getQuestReward(Row::of({{"reward_type", type}}), 1, level);
        EXPECT_EQ(rewards.empty() ? 0 : rewards[0].base_id, item) << type << level;
    }
}

TEST_F(StoryRules, ATargetIsForThoseAboveItsLevel) {
    provideSheet("quest_target", "id,point,level\n1,2,0\n2,2,10\n3,2,20\n4,1,30\n");
    // At 10 row 1 still stands, since row 2 needs more than 10; at 15 row 2 replaces it. At 31 row
    // 4 qualifies, and its point 1 comes before point 2.
    for (const auto [level, id] : {std::pair(0, 1), {10, 1}, {15, 2}, {31, 4}}) {
        EXPECT_EQ(InfoKanban::getQuestTargets(level).at(0).id(), id) << level;
    }
}

TEST_F(StoryRules, TenMissionsFillAWord) {
    proto::missionInfo marks;
    marks.record[1] = 1 << 29;
    marks.record[2] = 2;
    InfoMission::onQuery(marks);
    // Mission 10 is the last of word 1, and its bit 29 does not satisfy step 3. Mission 11 opens
    // word 2, where the value 2, bit 1 alone, marks step 1 and not step 2.
    EXPECT_FALSE(InfoMission::check(10, 3));
    EXPECT_TRUE(InfoMission::check(11, 1));
    EXPECT_FALSE(InfoMission::check(11, 2));
}

}
