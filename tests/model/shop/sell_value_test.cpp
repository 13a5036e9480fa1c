#include "driver/runtime_fixture.h"
#include "model/shop/info_shop.h"
#include "model/shop/sell_value.h"
#include "proto/records/card.h"

inline void PrintTo(const ItemCount& items, std::ostream* out) {
    *out << items.base_id << " x " << items.num;
}

namespace {

/// Cards of quality 2 sell for dust by their level and tier, for shards by their star, and give back what raising
/// their tier cost.
class CardSale : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        provideSheet("config", "id,value\ncard_recovery_need,500101\n");
        provideSheet("card", "id,quality,limit_item\n5002,2,500102\n");
        provideSheet("card_base_exp", "id,quality,limit,level,sell_item_1,sell_item_num_1,limit_item_sell_num\n"
                                      "2110,2,1,10,500101,10,0\n"
                                      "2210,2,2,10,500101,11,1\n"
                                      "2212,2,2,12,500101,15,1\n");
        provideSheet("card_base_star", "id,quality,star,sell_item_1,sell_item_num_1\n23,2,3,500103,3\n");
    }

    static rewardInfo card(int limit, int level) {
        return {DropType::CARD, make<const proto::cardInfo>(
                                    proto::cardInfo{.base_id = 5002, .level = level, .level_limit = limit, .star = 3})};
    }
};

TEST_F(CardSale, ACardBringsItsLevelsRowItsStarsRowAndWhatItsTierCost) {
    const struct {
        int limit;
        int level;
        std::int64_t dust;
        std::int64_t limitItems;
    } cases[] = {
        {1, 10, 10, 0}, // the last level of the first tier
        {2, 10, 11, 1}, // the same level, as the first of the second
        {2, 12, 15, 1},
    };
    for (const auto& test : cases) {
        const SellValue value = sellValueOf(InfoShop::kCardTab, {card(test.limit, test.level)});
        EXPECT_EQ(value.price, (ItemCount{500101, test.dust})) << test.limit << " " << test.level;
        std::vector<ItemCount> others{{500103, 3}};
        if (test.limitItems > 0) others.insert(others.begin(), {500102, test.limitItems});
        EXPECT_EQ(value.others, others) << test.limit << " " << test.level;
    }
}

}
