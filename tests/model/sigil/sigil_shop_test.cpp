/*
 * Checks which goods the sigil shop shows, in what order, and how purchases change that. The
 * server's shelf and abyss level are set up first, then the client reloads and fetches the list,
 * which InfoSigil keeps until clearOnReconnect. A purchase is worked into the kept list, so the
 * tests compare request counts to tell a reused list from a new one.
 */
#include "driver/game_fixture.h"
#include "model/shop/shop_provider.h"
#include "model/sigil/info_sigil.h"
#include "proto/dungeon.h"
#include "proto/sigil.h"
#include "standin/item.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class SigilShop : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
    }

    /// What the player has bought today of each row of the pack's sheet, and the deepest abyss level.
    void prepare(const std::vector<std::pair<int, int>>& sold, int abyssLevel = 1) {
        account().state<proto::abyssProgress>().abyss_max_level = abyssLevel;
        auto& stamps = account().state<proto::sigilShelf>().stamps.edit();
        stamps.clear();
        // The stamps carry the server's present time, so daily and weekly counts fall into the
        // current period.
        for (const auto& [shopID, soldout] : sold)
            stamps.push_back({.shop_id = shopID, .soldout = soldout, .time = account().now()});
        // The server's state must be written before this point. Dropping the kept list then makes
        // getShopList ask anew; otherwise the shop would show the stamps of the previous case.
        reload();
        InfoSigil::clearOnReconnect();
        InfoSigil::shop().getShopList({});
        settle();
    }

    static std::vector<int> shownIDs() {
        std::vector<int> ids;
        const ShopItems items = InfoSigil::shop().getShopItems();
        // std::get throws if the items come in another form than a plain vector.
        for (const ShopItem& entry : std::get<std::vector<ShopItem>>(items)) ids.push_back(entry->shop_id);
        return ids;
    }
};

// The sheet: 1 has no limit, 2 restocks daily (3 a day), 3 never restocks (2 in all), 4 restocks weekly (5), and 5 is
// for abyss level 40 on.
TEST_F(SigilShop, ASoldOutGoodStaysAfterTheOthersOnlyWhenItRestocks) {
    struct Case {
        std::vector<std::pair<int, int>> sold;
        int abyssLevel;
        std::vector<int> shown;
    };
    // Row 2 at 3 of 3 moves to the end because it comes back, and row 3 at 2 of 2 disappears. With
    // 2 and 4 both sold out they keep their order at the end, and the 40 bought of row 1 change
    // nothing. Level 0 shows no goods.
    const Case cases[] = {
        {{}, 1, {1, 2, 3, 4}},     {{{2, 3}}, 1, {1, 3, 4, 2}},
        {{{3, 2}}, 1, {1, 2, 4}},  {{{1, 40}, {2, 3}, {4, 5}}, 1, {1, 3, 2, 4}},
        {{}, 40, {1, 2, 3, 4, 5}}, {{}, 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.sold) + " at level " + std::to_string(test.abyssLevel));
        prepare(test.sold, test.abyssLevel);
        EXPECT_EQ(shownIDs(), test.shown);
    }
}

TEST_F(SigilShop, APurchaseCountsInTheListAndAReconnectAsksForANewOne) {
    standin::grant(account(), {{100100, 5000}});
    prepare({});
    const std::size_t listed = requests<proto::sigil_shop_list>().size();
    std::optional<proto::shopPurchase> bought;
    // Two pieces are the whole limit of row 3, so this one purchase removes it from the list.
    InfoSigil::shop().buy(3, 2, [&](const proto::shopPurchase& reply) { bought = reply; });
    settle();
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->item.get().soldout, 2);
    InfoSigil::shop().getShopList({});
    settle();
    EXPECT_THAT(shownIDs(), ElementsAre(1, 2, 4)) << "sold out for good, and known without asking again";
    EXPECT_EQ(requests<proto::sigil_shop_list>().size(), listed);

    InfoSigil::clearOnReconnect();
    InfoSigil::shop().getShopList({});
    settle();
    EXPECT_EQ(requests<proto::sigil_shop_list>().size(), listed + 1);
    EXPECT_THAT(shownIDs(), ElementsAre(1, 2, 4)) << "the server keeps the count";
    // Row 2 restocks daily and says so; row 3 does not restock and has an empty label.
    EXPECT_EQ(InfoSigil::shop().getSupplyLabel(InfoSigil::shop().rowOf({.shop_id = 2})), "每日5点刷新");
    EXPECT_EQ(InfoSigil::shop().getSupplyLabel(InfoSigil::shop().rowOf({.shop_id = 3})), "");
}

}
