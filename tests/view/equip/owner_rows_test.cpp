/*
 * Checks how pieces are laid out in rows by the hero who wears them, by writing each cell as one
 * letter and comparing the picture of the rows.
 */
#include "view/equip/owner_rows.h"

#include "proto/records/hero.h"

#include <gmock/gmock.h>

namespace {

TEST(OwnerRowsTest, EachTeamHeroStartsARowUnderItsNameAndTheRestFollowOneSeparator) {
    const HeroRef first = make<const proto::heroInfo>(proto::heroInfo{.id = 1, .pos = 1});
    const HeroRef second = make<const proto::heroInfo>(proto::heroInfo{.id = 2, .pos = 2});
    const HeroRef onTheBench = make<const proto::heroInfo>(proto::heroInfo{.id = 3, .pos = 0});
    const auto worn = [](const HeroRef& hero, int count) { return std::vector(count, rewardInfo{.heroInfo = hero}); };

    std::vector<rewardInfo> entries;
    for (const auto& run : {worn(first, 3), worn(second, 5), worn(onTheBench, 1), worn(nullptr, 2)})
        entries.insert(entries.end(), run.begin(), run.end());

    std::string rows;
    const auto cells = ownerRows(entries, 4);
    for (size_t index = 0; index < cells.size(); ++index) {
        if (index > 0 && index % 4 == 0) rows += '|';
        // The cell's kind is used as an index: 0 an entry, 1 a heading, 2 a separator, 3 a blank
        // filler.
        rows += "EHS."[cells[index].kind];
    }
    // Blanks fill a row up to 4 before a heading or separator. The hero off the team, at pos 0,
    // shares the last run with the two unworn pieces.
    EXPECT_EQ(rows, "H...|EEE.|H...|EEEE|E...|S...|EEE");
    EXPECT_EQ(cells.at(0).entry.heroInfo, first);
    // Cell 8 opens the third row, after two full rows of 4.
    EXPECT_EQ(cells.at(8).entry.heroInfo, second);

    std::string unworn;
    for (const OwnerCell& cell : ownerRows(worn(nullptr, 5), 4)) unworn += "EHS."[cell.kind];
    EXPECT_EQ(unworn, "EEEEE") << "neither heading nor separator";
}

}
