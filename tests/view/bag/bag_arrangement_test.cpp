/*
 * Checks how BagArrangement::topUp moves a count from one stack to another of the same item, up to
 * the limit in the item sheet, and what it leaves in the source slot.
 */
#include "view/bag/bag_arrangement.h"

#include "driver/runtime_fixture.h"

namespace {

using BagArrangementTest = RuntimeFixture;

TEST_F(BagArrangementTest, AStackTakesWhatFitsUnderItsLimit) {
    // The limits are 20, 0 and blank. For item 1, 7 onto 15 moves 5 and leaves 2.
    provideSheet("item", "id,bag_stack\n1,20\n2,0\n3,\n");
    const struct {
        const char* what;
        int item;
        std::int64_t from, to;
        bool moves;
        std::int64_t fromAfter, toAfter;
    } cases[] = {
        {"part of the source", 1, 7, 15, true, 2, 20}, {"all of the source", 1, 5, 15, true, 0, 20},
        {"onto a full stack", 1, 7, 20, false, 7, 20}, {"a limit of 0 is 1", 2, 3, 1, false, 3, 1},
        {"no limit is 1", 3, 3, 1, false, 3, 1},
    };
    for (const auto& [what, item, from, to, moves, fromAfter, toAfter] : cases) {
        SCOPED_TRACE(what);
        rewardInfo source{.type = DropType::ITEM, .info = ItemCount{item, from}, .bagIndex = 4};
        rewardInfo target{.type = DropType::ITEM, .info = ItemCount{item, to}, .bagIndex = 9};
        EXPECT_EQ(BagArrangement::topUp(source, target), moves);
        EXPECT_EQ(target.item().num, toAfter);
        if (fromAfter > 0) {
            EXPECT_EQ(source.item().num, fromAfter);
        } else {
            EXPECT_EQ(source.type, DropType::NONE) << "a used-up stack leaves an empty slot";
            // The emptied slot keeps its own index, so it still knows its place in the bag.
            EXPECT_EQ(source.bagIndex, 4);
        }
    }
}

}
