#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "model/artifact/info_artifact.h"
#include "model/shop/shop_provider.h"
#include "proto/artifact.h"
#include "proto/dungeon.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ArtifactShop : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
    }

    // Replaces the purchase history and abyss level, then makes the client forget what it held and
    // ask again. The order matters: the state is written before the reload, and the list is
    // requested after the clearing, so nothing of the previous case remains.
    void prepare(const std::vector<std::pair<int, int>>& sold, int abyssLevel = 1) {
        account().state<proto::abyssProgress>().abyss_max_level = abyssLevel;
        auto& stamps = account().state<proto::artifactShelf>().stamps.edit();
        stamps.clear();
        // The stamps carry the present time, so a weekly limit counts them as bought this week.
        for (const auto& [shopID, soldout] : sold)
            stamps.push_back({.shop_id = shopID, .soldout = soldout, .time = account().now()});
        reload();
        InfoArtifact::clearOnReconnect();
        InfoArtifact::shop().getShopList({});
        settle();
    }

    /// The shop ids under each heading.
    static std::vector<std::vector<int>> shownIDs() {
        std::vector<std::vector<int>> groups;
        const ShopItems items = InfoArtifact::shop().getShopItems();
        // std::get throws on the plain-list form, so this helper serves only cases where the goods
        // are grouped.
        for (const GoodsGroup& group : std::get<std::vector<GoodsGroup>>(items)) {
            groups.emplace_back();
            for (const ShopItem& entry : group.items) groups.back().push_back(entry->shop_id);
        }
        return groups;
    }
};

// The sheet: under the first heading 1 (once, then withdrawn) and 2 (once, then shown sold out); under the second 3
// (no limit, withdrawn once sold out), 4 (five a week) and 5 (abyss level 40 on, twice, then withdrawn).
TEST_F(ArtifactShop, GoodsStandUnderTheirHeadingsAndOnlyALimitedGoodIsWithdrawn) {
    struct Case {
        std::vector<std::pair<int, int>> sold;
        int abyssLevel;
        std::vector<std::vector<int>> shown;
    };
    // In the second case good 1 is gone and 2 stays although both are sold out, and 60 purchases
    // of 3 do not matter because it has no limit. In the fourth, 5 is withdrawn after two
    // purchases while 4 stays after its five. At abyss level 0 no group is left at all.
    const Case cases[] = {
        {{}, 1, {{1, 2}, {3, 4}}},
        {{{1, 1}, {2, 1}, {3, 60}}, 1, {{2}, {3, 4}}},
        {{{1, 1}, {2, 0}}, 40, {{2}, {3, 4, 5}}},
        {{{5, 2}, {4, 5}}, 40, {{1, 2}, {3, 4}}},
        {{{1, 1}}, 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.sold) + " at level " + std::to_string(test.abyssLevel));
        prepare(test.sold, test.abyssLevel);
        EXPECT_EQ(shownIDs(), test.shown);
    }
}

TEST_F(ArtifactShop, WithOneHeadingTheGoodsAreAPlainList) {
    // The sheet is replaced before prepare() so that the list is built with one heading. Goods of
    // both former headings then stand in one list, and 5 is missing because prepare() defaults to
    // abyss level 1.
    provideFile("res/data/artifact_shop_label.csv", Zlib::compress("id,name\n1,Artifacts\n", Zlib::Framing::Wrapped));
    prepare({});
    const auto items = InfoArtifact::shop().getShopItems();
    ASSERT_TRUE(std::holds_alternative<std::vector<ShopItem>>(items));
    std::vector<int> ids;
    for (const ShopItem& entry : std::get<std::vector<ShopItem>>(items)) ids.push_back(entry->shop_id);
    EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4));
    const std::vector<Row> labels = InfoArtifact::shop().getShopLabels();
    ASSERT_EQ(labels.size(), 1U) << "the one heading is still the shop's";
    EXPECT_EQ(labels[0].text("name"), "Artifacts");
}

}
