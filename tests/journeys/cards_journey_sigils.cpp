#include "driver/game_fixture.h"
#include "model/item/info_item.h"
#include "model/shop/shop_provider.h"
#include "model/sigil/info_sigil.h"
#include "proto/sigil.h"
#include "runtime/refresh_manager.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/shop/frame_single_shop.h"

#include <gmock/gmock.h>

namespace {

constexpr int kAltar = 10020;
constexpr int kGold = 100100;
constexpr int kCrystal = 100300;
constexpr int kFlamePouch = 440021;
constexpr const char* kShopList = "frame_single_shop.flag_list";

class CardsJourneySigils : public GameFixture {
protected:
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    std::string goodsRow(int shopID) {
        return rowWhere<BigShopCell>(
            kShopList, [shopID](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == shopID; });
    }
};

TEST_F(CardsJourneySigils, TheShopSellsPouchesWithoutALimitAndShowsAPriceItemOnItsIcon) {
    standin::grant(account(), {{kGold, 5000}, {kCrystal, 10}});
    standInCamp();
    walkUpTo(kAltar);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        RefreshManager::clearCache(); // as the settings' change of language does
        tap("frame_dungeon.nav_sigil.button_4");
        settle();
        ASSERT_EQ(topPopUp(), "frame_single_shop");
        shot(fmt::format("sigil_shop_{}", lang));
        closeTop();
    }
    setLanguage("cn");
    RefreshManager::clearCache();
    tap("frame_dungeon.nav_sigil.button_4");
    settle();
    EXPECT_EQ(text(goodsRow(1) + ".label_sold_left"), "--") << "no limit";
    EXPECT_EQ(text(goodsRow(2) + ".label_sold_left"), "3/3");
    EXPECT_EQ(text(goodsRow(2) + ".label_sold_type"), "每日5点刷新");

    tap(goodsRow(4) + ".cost_bg_2");
    settle();
    EXPECT_NE(topPopUp(), "frame_big_buy") << "the crystal's own detail";
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_single_shop");

    const std::int64_t gold = InfoItem::getNum(kGold);
    for (int bought = 1; bought <= 2; ++bought) {
        tap(goodsRow(1) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        if (bought == 1) shot("sigil_shop_buy_cn");
        tap("frame_big_buy.bt_buy");
        settle();
        EXPECT_EQ(InfoItem::getNum(kFlamePouch), bought);
        while (topPopUp() != "frame_single_shop") closeTop();
    }
    EXPECT_EQ(InfoItem::getNum(kGold), gold - 600);
    EXPECT_TRUE(isShown(goodsRow(1) + ".bg")) << "a good without a limit is never sold out";
    EXPECT_FALSE(isShown(goodsRow(1) + ".soldout"));
}

}
