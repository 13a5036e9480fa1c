#include "driver/game_fixture.h"
#include "model/artifact/info_artifact.h"
#include "model/item/info_item.h"
#include "model/shop/shop_provider.h"
#include "proto/dungeon.h"
#include "runtime/ports/models.h"
#include "runtime/refresh_manager.h"
#include "standin/item.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/shop/frame_single_shop.h"

#include <gmock/gmock.h>

namespace {

constexpr int kAltar = 10021;
/// Where the altar appears.
constexpr int kArtifactLayer = 4;
constexpr int kGold = 100100;
constexpr int kHornCase = 440031;
constexpr int kRelicShard = 500301;
constexpr const char* kShopList = "frame_single_shop.flag_list";

class CardsJourneyArtifacts : public GameFixture {
protected:
    /// With the caches of texts emptied, as the settings' change of language does before it rebuilds the scene.
    void switchLanguage(const std::string& lang) {
        setLanguage(lang);
        RefreshManager::clearCache();
        ports::clearTextCaches();
    }

    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    std::string goodsRow(int shopID) {
        return rowWhere<BigShopCell>(
            kShopList, [shopID](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == shopID; });
    }

    void buy(int shopID) {
        tap(goodsRow(shopID) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        tap("frame_big_buy.bt_buy");
        settle();
        while (topPopUp() != "frame_single_shop") closeTop();
    }
};

TEST_F(CardsJourneyArtifacts, TheShopSellsUnderItsHeadingsAndWithdrawsAOnceOnlyCase) {
    standin::grant(account(), {{kGold, 9000}});
    account().state<proto::abyssProgress>().abyss_max_layer = kArtifactLayer;
    standInCamp();
    walkUpTo(kAltar);
    for (const char* lang : {"cn", "en"}) {
        switchLanguage(lang);
        tap("frame_dungeon.nav_artifact.button_2");
        settle();
        ASSERT_EQ(topPopUp(), "frame_single_shop");
        shot(fmt::format("artifact_shop_{}", lang));
        if (std::string(lang) == "en") break;
        closeTop();
    }
    const Ref<List> tabs = find("frame_single_shop.flag_tag_list").as<List>();
    ASSERT_TRUE(tabs->isVisible()) << "two headings, so two tabs";

    buy(1);
    EXPECT_EQ(InfoItem::getNum(kHornCase), 1);
    EXPECT_EQ(std::ranges::count_if(find(kShopList).as<ListOf<BigShopCell>>()->items(),
                                    [](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == 1; }),
              0)
        << "bought once, and withdrawn";

    for (int times = 1; times <= 2; ++times) buy(3);
    EXPECT_EQ(InfoItem::getNum(kRelicShard), 10);
    EXPECT_FALSE(isShown(goodsRow(3) + ".soldout")) << "no limit, though withdrawn once sold out";
}

}
