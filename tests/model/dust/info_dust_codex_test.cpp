/*
 * Checks the dust codex: how its entries are laid out in a grid, sorted, locked and counted for
 * red dots. Each test logs in, feeds discovered entries through onQuery or sync, and reads the
 * derived views back. An entry that was never fed counts as undiscovered, and `rewarded` separates
 * claimed entries from unclaimed ones.
 */
#include "driver/game_fixture.h"
#include "model/dust/info_dust_codex.h"
#include "proto/dust.h"
#include "runtime/csv_parser.h"

#include <gmock/gmock.h>

namespace {

using DustCodex = GameFixture;
using Item = InfoDustAttrManual::Item;

/// What the grid shows, an item to a word: a heading by its label, a filler, an entry by its id.
std::vector<std::string> shapeOf(const InfoDustAttrManual::Grid& grid) {
    std::vector<std::string> shape;
    for (const Item& item : grid.items) {
        // `empty` has to be tested before `line`, because the filler beside a heading sets both
        // and has no label to read.
        if (item.empty)
            shape.emplace_back(item.line ? "-" : ".");
        else if (item.line)
            shape.push_back("L" + item.labelCSV.text("id"));
        else
            shape.push_back(item.csv.text("id"));
    }
    return shape;
}

TEST_F(DustCodex, TheGridHasARowForEachHeadingAndFillsTheLastRowOfALabel) {
    logIn();
    // Label 1 holds entries 1 and 2, labels 2 and 3 one each. Entry 2 is discovered, so it comes first.
    InfoDustAttrManual::onQuery({.list = std::vector{proto::dustManualEntry{.base_id = 2, .rewarded = 1}}});
    const auto grid = InfoDustAttrManual::getList();
    EXPECT_THAT(shapeOf(grid), testing::ElementsAre("L1", "-", "2", "1", "L2", "-", "3", ".", "L3", "-", "4", "."));
    ASSERT_EQ(grid.groups.size(), 3U);
    // The grid is two cells wide, and jumpIndex is the zero-based cell of the first entry under a
    // heading. Label 1 has its heading at 0 and 1 and its entries from 2. Label 2 has its heading
    // at 4 and 5 and its entry at 6.
    EXPECT_EQ(grid.groups[0].jumpIndex, 2);
    EXPECT_EQ(grid.groups[1].jumpIndex, 6);
    EXPECT_EQ(grid.groups[2].jumpIndex, 10);
    // The group keeps its entries in id order, although the grid shows 2 before 1.
    EXPECT_THAT(grid.groups[0].arr, testing::ElementsAre(1, 2));
}

TEST_F(DustCodex, EntriesSortByStateThenStarsThenIdsAndOnlyADeepAttributeLocks) {
    logIn();
    const Row cinder = CsvParser::getCsvData("dust_attr_manual", 1);  // 1 star, found from floor 1
    const Row blaze = CsvParser::getCsvData("dust_attr_manual", 2);   // 2 stars, found from floor 5
    const Row bedrock = CsvParser::getCsvData("dust_attr_manual", 3); // 1 star, no least floor
    EXPECT_FALSE(InfoDustAttrManual::isLocked(bedrock)) << "an attribute without a least floor never locks";
    EXPECT_TRUE(InfoDustAttrManual::isLocked(blaze)) << "no season record has reached floor 5";
    // The state gives the hundreds, each star takes off 10, and the id only breaks ties. A locked
    // entry starts at 200 and an unlocked undiscovered one at 300, so blaze gets 179.99999998 and
    // cinder 289.99999999. The higher value is shown first.
    EXPECT_DOUBLE_EQ(InfoDustAttrManual::getSort(blaze), 200 - 20 - 2 / 1e8);
    EXPECT_DOUBLE_EQ(InfoDustAttrManual::getSort(cinder), 300 - 10 - 1 / 1e8);

    InfoDustAttrManual::onQuery({.list = std::vector{proto::dustManualEntry{.base_id = 2, .rewarded = 0},
                                                     proto::dustManualEntry{.base_id = 3, .rewarded = 1}}});
    EXPECT_FALSE(InfoDustAttrManual::isLocked(blaze)) << "a discovered entry is never locked";
    EXPECT_GT(InfoDustAttrManual::getSort(blaze), InfoDustAttrManual::getSort(bedrock)) << "unclaimed before claimed";
    EXPECT_GT(InfoDustAttrManual::getSort(bedrock), InfoDustAttrManual::getSort(cinder)) << "claimed before unfound";
}

TEST_F(DustCodex, TheRedDotsCountUnclaimedRewardsOfTheirOwnSeason) {
    logIn();
    // Moving entry 4 to season 2 gives the two seasons different counts. Season 1 then counts
    // entries 1 and 2, since 3 is claimed, and season 2 counts entry 4 alone.
    patchSheet("dust_attr_manual", "4", "dust_id", Cell::parse("2"));
    InfoDustAttrManual::onQuery({.list = std::vector{proto::dustManualEntry{.base_id = 1, .rewarded = 0},
                                                     proto::dustManualEntry{.base_id = 2, .rewarded = 0},
                                                     proto::dustManualEntry{.base_id = 3, .rewarded = 1},
                                                     proto::dustManualEntry{.base_id = 4, .rewarded = 0}}});
    EXPECT_EQ(InfoDustAttrManual::countRedotLabel({1, 2}), 1) << "a mark, not a count";
    EXPECT_EQ(InfoDustAttrManual::countRedotLabel({3}), 0);
    EXPECT_EQ(InfoDustAttrManual::countRedot(1), 2);
    EXPECT_EQ(InfoDustAttrManual::countRedot(2), 1);

    // The push names entry 1 only. Entry 2 must keep its unclaimed state, which leaves a count of
    // 1.
    InfoDustAttrManual::sync(
        proto::dust_attr_manual_sync{{.list = std::vector{proto::dustManualEntry{.base_id = 1, .rewarded = 1}}}});
    EXPECT_EQ(InfoDustAttrManual::countRedot(1), 1);
    EXPECT_TRUE(InfoDustAttrManual::getData(1).has_value());
    EXPECT_FALSE(InfoDustAttrManual::getData(99).has_value());
}

}
