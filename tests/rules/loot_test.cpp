/*
 * Checks drop weights, item caps, equipment pieces and enhancing against small sheets. In the
 * seeded tests a second generator of the same seed runs beside the code: the test takes each draw
 * by hand in the expected order and compares the results. The order of draws is thus part of what
 * is tested, and so is a draw that is spent without giving anything.
 */
#include "driver/runtime_fixture.h"
#include "rules/enhance.h"
#include "rules/gear_loot.h"
#include "rules/item_limit.h"

#include <cmath>

namespace {

using Loot::itemStack;
using testing::ElementsAre;
using testing::IsEmpty;

class LootRules : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Rare divides the weight: item 1 weighs 1 and item 2 weighs 1/4, while item 4, at rare 0,
        // stays out of the draw although its type fits.
        provideSheet("item", "id,rare,type,quality,is_precious,max,abyss_drop_limit,limit_refresh_type,convert_item\n"
                             "1,1,7,1,,,4,3001,\n"
                             "2,4,7,2,,,0;0,3001,\n"
                             "3,1,8,3,1,5,,,1\n"
                             "4,0,7,0,,,,,\n");
        provideSheet("drop_lib", "id,type,num,base_1,is_sigil_drop,equip_level,agen_1\n"
                                 "1,2,1~3,type=7,,,\n"
                                 "2,2,4,type=8,,,\n"
                                 "3,2,1,type=7,1,,\n"
                                 "4,2,1,type=9,,,\n"
                                 "5,1,1,id=11,,,quality>=9\n"
                                 "6,1,1,id=12,,7,\n"
                                 "7,22,1,,,,\n");
        // A cell names a library and how often to run it, so drop 1 runs library 1 twice.
        provideSheet("drop", "id,lib_id1,lib_id2,lib_id3,lib_id4\n"
                             "1,1&comma;2,,,\n"
                             "2,3&comma;1,4&comma;1,5&comma;1,1&comma;2\n"
                             "3,2&comma;1,1&comma;1,,\n");
    }

    /// One run of library 1, by hand: the weights are 1 and 1/4.
    static itemStack pickByHand(Random& random) {
        // The item is drawn before the amount. A first draw of 0.9 gives 1.125, past item 1's
        // weight, so item 2; a second of 0.5 gives 1 + 1 = 2 of it.
        const int item = random.next() * 1.25 < 1 ? 1 : 2;
        return {item, 1 + static_cast<int>(3 * random.next()), item};
    }

    void provideGear() {
        provideSheet("equip", "id,rare,class,equip_pos,slot_max,fixed_slot,suit_id\n11,1,1,1,1~3,,\n12,1,1,2,,2,1\n");
        provideSheet("affix_gen", "id,level,rare,quality,ranfix_num,prefix_num,suffix_num,slot_num\n"
                                  "1,1,1,1,0,2,1,2\n"
                                  "4,50,1,4,0,0,0,3\n");
        provideSheet("affix", "id,pos,rare,target_class,level_min\n"
                              "101,1,1,2&comma;1,1\n102,1,1,1,9\n103,1,1,11,20\n201,2,1,1,1\n");
        provideSheet("abyss_base_num", "id,equip_level_1,equip_rare_1,equip_level_2,equip_rare_2\n5,6,1,5,1\n");
    }
};

TEST_F(LootRules, ConditionsHoldForAnyOfTheirValues) {
    const Row row = Row::of({{"level", 3}, {"kind", "fire"}, {"none", ""}});
    // One fitting value is enough, also for !=, so level 3 meets !=3,4 because of the 4. Numbers
    // compare as numbers, since as text 3 would come after 10. An empty cell does not even meet
    // !=.
    const std::pair<const char*, bool> cases[] = {
        {"level>=3", true},      {"level>3", false},  {"level < 4", true},  {"level<=2", false},
        {"level=1, 3", true},    {"level!=3", false}, {"level!=3,4", true}, {"level>=10", false},
        {"kind=ice,fire", true}, {"none!=1", false},  {"missing=1", false}, {"level", false},
    };
    for (const auto& [condition, holds] : cases) EXPECT_EQ(Loot::meets(row, condition), holds) << condition;
    EXPECT_THAT(
        Loot::conditionsOf(Row::of({{"base_1", "a<={level}"}, {"base_2", "b={other}"}}), "base_", {{"level", 7}}),
        ElementsAre("a<=7", "b=other"));
}

TEST_F(LootRules, RarityFlattensTheWeightsAndARaiseComesFirst) {
    EXPECT_DOUBLE_EQ(Loot::getBaseIDList("item", 0, {"type=7"}).total, 1.25);
    // At 100 each weight is raised to the power 1/2, so 1 and 1/4 become 1 and 1/2.
    EXPECT_DOUBLE_EQ(Loot::getBaseIDList("item", 100, {"type=7"}).total, 1.5);
    for (int seed = 1; seed <= 50; ++seed) {
        Random random(seed), byHand(seed);
        // (1/4 x 4) ^ (1/2) is 1, as much as the other's weight.
        EXPECT_EQ(Loot::getBaseID("item", 100, {"type=7"}, random, {{2, 300}}).id(), byHand.next() < 0.5 ? 1 : 2);
    }
    Random random(1);
    // Cutting both weights by 100% leaves nothing to draw from, and the result is empty.
    EXPECT_FALSE(Loot::getBaseID("item", 0, {"type=7"}, random, {{1, -100}, {2, -100}}));
}

TEST_F(LootRules, ASeedGivesTheSameItemsDrawForDraw) {
    for (int seed = 1; seed <= 50; ++seed) {
        Random byHand(seed);
        const itemStack first = pickByHand(byHand);
        const itemStack second = pickByHand(byHand);
        EXPECT_THAT(Loot::drop(1, 1, 0, seed, {}), ElementsAre(first, second));
        // A closed library, one without candidates and one of equipment draw nothing.
        EXPECT_THAT(Loot::drop(2, 1, 0, seed, {}), ElementsAre(first, second));
    }
}

TEST_F(LootRules, CappedAndLimitedItemsSpendTheirDraws) {
    for (int seed = 1; seed <= 20; ++seed) {
        Random byHand(seed);
        // Library 2's amount is fixed at 4, so only the choice of item is drawn. With 3 held and a
        // maximum of 5, 2 of the 4 are given.
        byHand.next();
        const itemStack second = pickByHand(byHand);
        EXPECT_THAT(Loot::drop(3, 1, 0, seed, {.held = [] { return 3; }}), ElementsAre(itemStack{3, 2, 3}, second));
        EXPECT_THAT(Loot::drop(3, 1, 0, seed, {.held = [] { return 5; }}), ElementsAre(second));

        Random limited(seed);
        limited.next();
        // A limited item takes a second draw for its chance, even when that is 0; items without a
        // limit take none.
        limited.next();
        const auto noneOfThree = [](int item) { return item == 3 ? std::optional(0.0) : std::nullopt; };
        EXPECT_THAT(Loot::drop(3, 1, 0, seed, {.limit = noneOfThree}), ElementsAre(pickByHand(limited)));
    }
}

TEST_F(LootRules, APeriodsLimitMakesAnItemRarer) {
    provideSheet("config", "id,value\nmin_drop_prob,0.6\n");
    constexpr int kNow = 1'800'000'000;
    struct Case {
        int item;
        int counted;
        int age;
        std::optional<double> factor;
    };
    // With a limit of 4 the factor is the root of the share left: 1 counted gives the root of 3/4;
    // 3 counted gives 0.5, raised to the floor of 0.6; 4 gives 0. A count two days old belongs to
    // a past period and no longer weighs.
    const Case cases[] = {
        {1, 1, 0, std::sqrt(0.75)}, {1, 3, 0, 0.6}, {1, 4, 0, 0}, {1, 4, 2 * 86400, 1}, {2, 0, 0, 0}, // a limit of 0
        {3, 1, 0, std::sqrt(0.75)}, // by what it converts into
        {4, 9, 0, std::nullopt},
    };
    for (const Case& one : cases) {
        const auto recordOf = [&](int item) {
            return std::optional(proto::itemLimitInfo{item, one.counted, kNow - one.age});
        };
        EXPECT_EQ(ItemLimit::factor({1, kNow, 0, recordOf}, one.item), one.factor) << one.item << " " << one.counted;
    }
    EXPECT_EQ(ItemLimit::factor({1, kNow}, 1), std::nullopt);
}

TEST_F(LootRules, ASeedGivesTheSamePieceDrawForDraw) {
    provideGear();
    for (int seed = 1; seed <= 30; ++seed) {
        Random random(seed), byHand(seed);
        // The library's own conditions fit no quality, so any is drawn.
        const proto::equipInfo piece = Loot::dropLibLocal(5, 5, 0, random).equips.at(0);
        for (int draw = 0; draw < 3; ++draw) byHand.next(); // quality, row, and the split of no affixes
        EXPECT_EQ(piece.level, byHand.next() < 0.5 ? 6 : 5);
        EXPECT_EQ(piece.prefix[1], byHand.next() < 0.5 ? 101 : 102);
        EXPECT_EQ(piece.prefix[2], byHand.next() < 0.5 ? 101 : 102);
        byHand.next(); // the only suffix
        // The piece allows 1 to 3 sockets, but its affix_gen row caps them at 2.
        EXPECT_EQ(piece.slot, std::min(2, byHand.getInt(1, 3)));
        for (const auto drawn : {piece.ran, piece.preran[1], piece.sufran[1], piece.preran[2]})
            EXPECT_EQ(drawn, byHand.getInt(1, 65535));
        EXPECT_EQ(random.state(), byHand.state());
        EXPECT_EQ(piece.best_prefix, std::max(*piece.prefix[1], *piece.prefix[2]));
        EXPECT_EQ(piece.sufran[2].optional(), 0);
    }
}

TEST_F(LootRules, ASuitPieceTakesTheSuitsQualityAndItsFixedSockets) {
    provideGear();
    Random random(1);
    const proto::equipInfo piece = Loot::dropLibLocal(6, 5, 0, random).equips.at(0);
    // Level 7 comes from the library, not from the 6 or 5 of abyss_base_num, and the two sockets
    // from fixed_slot, not from the 3 of the affix_gen row. That row has no prefixes, so
    // best_prefix is 0.
    EXPECT_THAT((std::array{*piece.quality, *piece.level, *piece.slot, *piece.best_prefix}), ElementsAre(4, 7, 2, 0));
    EXPECT_FALSE(piece.slot_max.has());
    EXPECT_THAT(Loot::dropLibLocal(7, 5, 0, random).equips, IsEmpty());
    EXPECT_THAT(Loot::dropLibLocal(6, 0, 0, random).equips, IsEmpty()) << "no quality drops at level 0";
}

TEST_F(LootRules, EnhancingCarriesExperienceAndSharesUpToTheCap) {
    provideSheet("equip", "id,class_enhance_ratio\n1,1\n");
    provideSheet("affix_gen", "id,quality_enhance_ratio\n0,1\n");
    provideSheet("equip_base_num", "id,base_enhance_exp_level_ratio\n1,1\n");
    provideSheet("enhance_base_num", "id,exp\n3,100\n4,200\n5,400\n");
    const proto::equipInfo piece{.base_id = 1, .quality = 0, .level = 1, .enhance_level = 3, .fire = 30};
    // Experience goes in first: 30 + 150 passes the 100 of level 3 and leaves 80, which is 0.4 of
    // level 4's 200. A share counts in levels: 0.4 + 1.5 is 1.9, so level 5 with 0.9 of 400, or
    // 360.
    EXPECT_EQ(Enhance::climb(piece, {.exp = 150, .share = 1.5}, 10), (Enhance::Progress{5, 360}));
    EXPECT_EQ(Enhance::climb(piece, {.exp = 150, .share = 0.5}, 10), (Enhance::Progress{4, 180}));
    // What is left over at the cap is lost.
    EXPECT_EQ(Enhance::climb(piece, {.exp = 9000, .share = 1}, 5), (Enhance::Progress{5, 0}));
}

}
