#include "driver/game_fixture.h"
#include "model/card/info_card.h"
#include "model/gacha/info_gacha.h"
#include "model/item/info_item.h"
#include "model/shop/shop_provider.h"
#include "proto/gacha.h"
#include "rules/drop_type.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

constexpr int kSingle = 1;
constexpr int kTen = 2;
constexpr int kTicket = 480001;
constexpr int kCoin = 480002;
constexpr int kDiamond = 100200;

std::vector<std::int64_t> idsOf(const std::vector<Row>& rows) {
    std::vector<std::int64_t> ids;
    for (const Row& row : rows) ids.push_back(row.id());
    return ids;
}

// std::get throws when the shop hands out a flat list, so this helper also requires that the gacha
// shop's goods come in groups. Ids keep the order of the groups and of the goods inside them.
std::vector<std::int64_t> goodsOf(const ShopItems& items) {
    std::vector<std::int64_t> ids;
    for (const GoodsGroup& group : std::get<std::vector<GoodsGroup>>(items)) {
        for (const ShopItem& entry : group.items) ids.push_back(entry->shop_id);
    }
    return ids;
}

class GachaModel : public GameFixture {
protected:
    proto::gachaInfo& record() { return account().state<proto::gachaInfo>(); }

    // A failed ASSERT_TRUE leaves this helper but not the test that called it. The flag is
    // captured by reference, so settle() has to run before the helper returns.
    void loadShop() {
        bool listed = false;
        InfoGacha::shop().getShopList([&listed] { listed = true; });
        settle();
        ASSERT_TRUE(listed);
    }
};

TEST_F(GachaModel, TheServersSwitchesOverrideEachRowsDefaultAndAPushRebuildsThemWhole) {
    // The ten draw has no switch here and so falls back on its row's default, which shows it.
    record().list = std::vector<proto::gachaSwitch>{{.id = kSingle, .open = 0}};
    logIn();
    EXPECT_THAT(idsOf(InfoGacha::getList()), testing::ElementsAre(kTen)) << "a switch of 0 hides a default row";
    EXPECT_THAT(InfoGacha::getList(1), testing::IsEmpty()) << "no row belongs to a festival";

    // The pushed list replaces the login's list instead of merging with it: the single draw
    // returns to its default and shows, while the ten draw's 2 is not 1 and hides it.
    push(proto::gacha_open_sync{.list = std::vector<proto::gachaSwitch>{{.id = kTen, .open = 2}}});
    settle();
    EXPECT_THAT(idsOf(InfoGacha::getList()), testing::ElementsAre(kSingle))
        << "the single draw's switch is gone, and only 1 switches on";

    // Cut to 32 bits, 4294967297 would switch the single draw off.
    push(proto::gacha_open_sync{.list = std::vector<proto::gachaSwitch>{{.id = 4'294'967'296LL + kSingle, .open = 0}}});
    settle();
    EXPECT_THAT(idsOf(InfoGacha::getList()), testing::ElementsAre(kSingle, kTen));
}

TEST_F(GachaModel, ShopGroupsLevelsAndGoodsWithoutALimitThatLeaveOnceSoldOut) {
    logIn();
    loadShop();
    // Row 3 is in the open group 1; row 4's group 2 was never named by the server.
    EXPECT_THAT(goodsOf(InfoGacha::shop().getShopItems()), testing::ElementsAre(1, 2, 3));

    // Row 2 has no_supply 1 but times 0: no number of purchases sells it out.
    standin::grant(account(), {{kCoin, 52}});
    settle();
    bool bought = false;
    InfoGacha::shop().buy(2, 3, [&bought](const auto&) { bought = true; });
    settle();
    ASSERT_TRUE(bought);
    EXPECT_THAT(goodsOf(InfoGacha::shop().getShopItems()), testing::ElementsAre(1, 2, 3));

    // Row 3 (times 2, no_supply 1) leaves once sold out.
    InfoGacha::shop().buy(3, 2, {});
    settle();
    EXPECT_THAT(goodsOf(InfoGacha::shop().getShopItems()), testing::ElementsAre(1, 2));
    // The model's count is compared with the server's, so purchases that changed one side alone
    // would show up.
    EXPECT_EQ(InfoItem::getNum(kDiamond), standin::held(account(), kDiamond));
}

TEST_F(GachaModel, AFilledUpTenDrawPaysTheMissingTicketsInDiamondsAndMovesTheScore) {
    // Ten tickets are needed and three are held; the 500 diamonds cover the 7 * 20 = 140 that fill
    // the gap.
    standin::grant(account(), {{kTicket, 3}, {kDiamond, 500}});
    logIn();
    EXPECT_EQ(InfoGacha::getScore(1), 0) << "a score group never named";
    const std::int64_t diamonds = InfoItem::getNum(kDiamond);
    std::optional<proto::gacha_gacha::Reply> drawn;
    InfoGacha::gacha(kTen, InfoGacha::FILL, [&drawn](const auto& reply) { drawn = reply; });
    settle();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(InfoItem::getNum(kTicket), 0);
    // 7 missing tickets at 20 each; the draw itself may bring diamonds.
    std::int64_t won = 0;
    // The optional item_num is read for diamonds alone, so a good that carries no number is not
    // dereferenced.
    for (const auto& good : *drawn->goods) won += good.item_id == kDiamond ? *good.item_num : 0;
    EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds - 140 + won);
    // The ten results are split between two lists, and just their sum is fixed.
    EXPECT_EQ(drawn->goods->size() + drawn->heros->size(), 10u);
    ASSERT_THAT(*drawn->converts, testing::SizeIs(1));
    EXPECT_EQ(drawn->converts->front().item_num, 10);
    EXPECT_EQ(InfoGacha::getScore(1), record().score_group->front().score) << "the push came before the reply";
}

TEST_F(GachaModel, TheStallAlsoGivesCardsThatJoinTheCardStore) {
    // A card comes 6 times in 106; two hundred draws bring one but for a chance of about 1 in 100,000.
    constexpr int kDraws = 20;
    // At ten tickets a draw this pays for the full twenty rounds, so COST is not refused for want
    // of tickets.
    standin::grant(account(), {{kTicket, 10 * kDraws}});
    logIn();
    std::vector<proto::serverReward> cards;
    for (int draw = 0; draw < kDraws && cards.empty(); ++draw) {
        InfoGacha::gacha(kTen, InfoGacha::COST, [&cards](const auto& reply) {
            for (const auto& good : *reply.goods)
                if (good.type == DropType::CARD) cards.push_back(good);
        });
        settle();
    }
    ASSERT_FALSE(cards.empty());
    // The id comes from the reply but the card from the store, so this fails if the reply names a
    // card that the store did not receive.
    const CardRef card = InfoCard::getCardInfo(*cards.front().card_id);
    EXPECT_THAT(card->base_id.get(), testing::AnyOf(5001, 5003)) << "a kind that the stall's odds name";
}

TEST_F(GachaModel, ARefusedDrawChangesNothingAndPassesTheError) {
    logIn();
    std::string error;
    InfoGacha::gacha(kSingle, InfoGacha::COST, {}, [&error](const std::string& err) { error = err; });
    settle();
    EXPECT_FALSE(error.empty()) << "no ticket to pay with";
    EXPECT_EQ(InfoGacha::getScore(1), 0);
}

}
