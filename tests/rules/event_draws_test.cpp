/*
 * Checks how map anchors turn into events, and how a run picks its maps and places activity
 * monsters. The fixture gathers anchors in a map file, which makeEvents then reads together with a
 * run's settings. Where a seed decides, a test either repeats the draw with its own Random or runs
 * many seeds and checks what they have in common.
 */
#include "driver/runtime_fixture.h"
#include "rules/event_draws.h"
#include "rules/run_plan.h"

namespace {

using namespace EventDraws;
using Counts = std::vector<TypeCount>;

class EventDrawsTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        provideSheet("abyss_event", "id,tag,info_1,power_1,depth_1,replace_group\n"
                                    "1,monster,id={level},1,0,\n2,shrine,id=7,1,100,\n3,gather,id={chest},1,0,loot\n");
    }

    void addAnchor(int depth, const std::string& info, std::optional<int> roomEvent = {}) {
        MapEventData& anchor = file.eventData.emplace_back();
        anchor.tag = "anchor";
        anchor.info = info;
        anchor.depth = depth;
        anchor.abyssEventID = roomEvent;
        file.maxDepth = std::max(file.maxDepth, depth);
    }

    MapEventList eventsFor(const Setting& setting) const {
        return makeEvents(file, setting, [](int index) { return index; });
    }

    MapFile file;
};

TEST_F(EventDrawsTest, FixedCountsComeFirstAndWeightsShareTheRest) {
    const auto countsFor = [](std::array<Cell, 3> nums, int anchors, Loot::Raises boosts = {}) {
        const Row row = Row::of({{"g_id_1", 1},
                                 {"g_num_1", nums[0]},
                                 {"g_id_2", 2},
                                 {"g_num_2", nums[1]},
                                 {"g_id_3", 3},
                                 {"g_num_3", nums[2]}});
        Random random(1);
        return getDungeonTypes("g", anchors, {.runType = RunType::ABYSS, .runRow = row, .boosts = boosts}, random);
    };
    // A cell with # is a fixed count, a plain number a weight. Of 6 anchors #2 takes 2, and the 4
    // left split 1 to 3.
    EXPECT_EQ(countsFor({1, "#2", 3}, 6), (Counts{{2, 2}, {1, 1}, {3, 3}}));
    EXPECT_EQ(countsFor({"#5", "#1", 1}, 3), (Counts{{1, 3}}));
    // An empty cell counts as a fixed 0 and is still listed. The raise of 200% makes type 3's
    // weight 3, so 4 anchors split into 1 and 3.
    EXPECT_EQ(countsFor({1, "", 1}, 4, {{3, 200}}), (Counts{{2, 0}, {1, 1}, {3, 3}}));
}

TEST_F(EventDrawsTest, TemplatesLieAsDeepAsTheyAskAndAnchorsKeepTheirOwnKeys) {
    addAnchor(1, "group=battle1");
    addAnchor(3, "group=battle1\nid=8");
    addAnchor(2, "group=battle1");
    addAnchor(1, "group=loot", 3);
    addAnchor(1, "group=unknown");
    const Row row = Row::of({{"battle1_id_1", 1},
                             {"battle1_num_1", "#1"},
                             {"battle1_id_2", 2},
                             {"battle1_num_2", "#1"},
                             {"battle0_id_1", 1},
                             {"battle0_num_1", 1}});
    std::set<int> packPlaces;
    for (int seed = 1; seed <= 40; ++seed) {
        const MapEventList events =
            eventsFor({.runType = RunType::ABYSS, .runRow = row, .mapSeed = seed * 977, .level = 5});
        EXPECT_EQ(events[1]->tag, "shrine");
        // The anchor's own id=8 wins over the template's id=7.
        EXPECT_EQ(events[1]->parsedInfo()["id"], 8);
        const MapEventRef pack = *std::ranges::find(events, "monster", &MapEvent::tag);
        EXPECT_EQ(pack->parsedInfo()["id"], 5);
        packPlaces.insert(pack->index);
        EXPECT_EQ(events[3]->info, "id=chest");
        EXPECT_EQ(std::ranges::count(events, "anchor", &MapEvent::tag), 2);
    }
    // The shrine always holds the second anchor, the deepest one, so the pack can lie only at the
    // first or the third; index counts from 1.
    EXPECT_EQ(packPlaces, (std::set{1, 3}));

    // On a first visit the battle1 anchors use the battle0 columns, where type 1 alone has a
    // weight and so fills all three.
    const MapEventList firstVisit = eventsFor({.runType = RunType::ABYSS, .runRow = row, .isFirstVisit = true});
    EXPECT_EQ(std::ranges::count(firstVisit, "monster", &MapEvent::tag), 3);
}

TEST_F(EventDrawsTest, TheAbyssSeedTradesOnlyTheMapsOfAGroup) {
    // A list of maps stops at its first empty cell, so row 10 has only "ten" and "never" is not
    // reached.
    provideSheet("abyss", "id,layer,map_random,map_type,map_1,map_2,map_3\n10,1,g,a,ten,,never\n20,2,g,b,twenty,more,\n"
                          "30,3,g,c,thirty,,\n40,4,,d,forty,,\n");
    const std::map<int, std::vector<std::string>> own = {{10, {"ten"}}, {20, {"twenty", "more"}}, {30, {"thirty"}}};
    for (int seed = 1; seed <= 10; ++seed) {
        const auto partners = Random(seed * 977).order(std::vector{10, 20, 30});
        for (int place = 0; place < 3; ++place) {
            const RunPlan::Identity run{RunType::ABYSS, std::to_string(10 * (place + 1)), 0, seed * 977};
            // A place borrows the maps of the row that the shuffle put there, while map_type stays
            // its own.
            EXPECT_EQ(RunPlan::mapsOf(run), own.at(partners[place]));
            EXPECT_EQ(RunPlan::rowsOf(run).run.text("map_type"), std::string(1, 'a' + place));
        }
        EXPECT_EQ(RunPlan::mapsOf({RunType::ABYSS, "40", 0, seed}), std::vector<std::string>{"forty"});
    }
}

TEST_F(EventDrawsTest, ALaterActivityMonsterTakesThePlaceOfAnEarlierOne) {
    const std::vector events{4, 5, 6};
    const auto order = Random(9).order(events);
    const auto assigned = RunPlan::assignActvMonsters({{8, 1000, 1}, {7, 1000, 2}, {9, 1000, 0}}, events, 9);
    // Both sides shuffle the events from seed 9. Monster 8 ends up at the first event of that
    // order and 7 at the second, while 9, whose last number is 0, gets none.
    EXPECT_EQ(assigned, (std::map<int, int>{{order[0], 8}, {order[1], 7}}));
}

}
