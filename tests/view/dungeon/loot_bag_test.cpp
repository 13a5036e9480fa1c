/*
 * Checks how loot moves between the pile on offer, ready(), and a bag of two places, layout().
 * Each test starts from a bag and a loot record, makes moves and compares both sides, since what
 * leaves one must appear in the other. The moves number places from 1, while the lists returned
 * are indexed from 0.
 */
#include "view/dungeon/loot_bag.h"

#include "driver/screen_fixture.h"
#include "model/consume/info_consume.h"
#include "proto/consume.h"

namespace {

using LootBagTest = ScreenFixture;

/// Ten make a stack.
constexpr int kPotion = 300101;
constexpr int kSword = 211001;

rewardInfo potions(int num) {
    return {DropType::ITEM, ItemCount{kPotion, num}};
}

TEST_F(LootBagTest, TakingAllPrefersTheBestPiecesAndTopsUpStacks) {
    proto::eventLoot loot;
    loot.drop_equips =
        std::vector<proto::equipInfo>{{.base_id = kSword, .quality = 1}, {.base_id = kSword, .quality = 3}};
    loot.drop_items = std::vector<proto::droppedItem>{{kPotion, 25}};
    const auto bag = make<LootBag>(std::vector{potions(4), rewardInfo()}, loot);
    bag->getAll();

    const auto layout = bag->layout();
    // The stack of 4 takes 6 of the 25 potions to reach ten, which leaves 19. The free place goes
    // to the piece of quality 3, the second of the drops, hence index 2. It has no equip id yet.
    EXPECT_EQ(layout.at(0).item_num, 10);
    EXPECT_EQ(layout.at(1).new_equip_index, 2);
    EXPECT_FALSE(layout.at(1).equip_id.has());
    ASSERT_EQ(bag->ready().size(), 2);
    EXPECT_EQ(bag->ready()[1].item().num, 19);

    EXPECT_FALSE(bag->addBagTo(2, 1)) << "the stack is full";
    EXPECT_FALSE(bag->pickToBag(1));
    // Two refused moves, but a single toast.
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"背包已满"});
    bag->removeBagAt(1);
    // The stack of 10 goes back to the 19 left in the pile.
    EXPECT_EQ(bag->ready()[1].item().num, 29);
    InfoConsume::onQuery({.bag_unlock = 1});
    bag->autoSort();
    EXPECT_EQ(bag->layout().at(0).bag_index, 1);
    EXPECT_EQ(bag->layout().at(0).new_equip_index, 2) << "a new piece is still known after the sort";
}

TEST_F(LootBagTest, ALockedPieceMovesWithinTheBagButMakesWayForNothing) {
    proto::eventLoot loot;
    loot.drop_items = std::vector<proto::droppedItem>{{kPotion, 25}};
    const rewardInfo locked{DropType::EQUIP,
                            make<const proto::equipInfo>(proto::equipInfo{.id = 7, .base_id = kSword, .locked = 1})};
    const auto bag = make<LootBag>(std::vector{locked, rewardInfo()}, loot);

    // Putting potions on the locked piece's place would push it out of the bag, so the move is
    // refused.
    EXPECT_FALSE(bag->addBagTo(1, 1));
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"物品已锁定，无法丢弃"});
    bag->putBagTo(1, 2);
    EXPECT_TRUE(bag->addBagTo(1, 1));
    // Once the piece has moved to place 2, place 1 is empty and takes a full stack: 25 - 10 = 15
    // stay behind.
    EXPECT_EQ(bag->ready().at(0).item().num, 15);
    EXPECT_EQ(bag->layout().at(1).equip_id, 7);
}

}
