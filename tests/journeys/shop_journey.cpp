#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "model/bag/info_bag.h"
#include "model/item/info_item.h"
#include "model/shop/common_shop.h"
#include "model/shop/shop_provider.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "standin/bag.h"
#include "standin/equip.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/shop/frame_any_shop.h"
#include "view/shop/frame_market.h"
#include "view/shop/frame_merchant.h"
#include "view/shop/frame_sell.h"
#include "view/warehouse/frame_ware.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

using GameConfig::coin_item;
using testing::ElementsAre;

namespace {

constexpr int kPotion = 300101;
constexpr int kJobBadge = 400101;
constexpr int kSword = 211001;

class ShopJourney : public GameFixture {
protected:
    /// The row of a list of goods that sells the product, in lots of `count` if that is given.
    std::string goodsRow(const std::string& list, int productID, std::optional<int> count = {}) {
        // The shop sheet turns an entry's id into its product. The count tells apart lots of
        // different sizes of one product. The result is a path to the row, to which callers append
        // the part they want.
        return rowWhere<ShopItem>(list, [=](const ShopItem& entry) {
            const ItemCount product = productOf(CsvParser::getCsvData("shop", entry->shop_id));
            return product.base_id == productID && (!count || product.num == *count);
        });
    }

    void closeTop() {
        // The first settle lets the pop-up caused by the last tap arrive, so that it, and not the
        // one beneath, is closed.
        settle();
        PopManager::close();
        settle();
    }
};

TEST_F(ShopJourney, TheMarketSellsUntilSoldOutAndRenewsItsGoods) {
    logIn();
    setLanguage("en");
    const auto coins = InfoItem::getNum(coin_item);
    FRAME_market::open({}, InfoShop::kCoinMarket);
    settle();
    shot("town_market");
    const engine::Rect badge = find("frame_market.flag_season_guide")->getScreenBox();
    EXPECT_EQ(badge.intersection(find("frame_market.bg")->getScreenBox()).width, 0)
        << "the season card's badge stands beside the panel, off its goods";

    const std::string badges = goodsRow("frame_market.flag_list", kJobBadge);
    tap(badges + ".bg");
    settle();
    shot("town_market_buy");
    // Two purchases at 600 use up the stock. Each closeTop takes away what a purchase put on top;
    // the one after the loop closes the buying box itself.
    for (int bought = 0; bought < 2; ++bought) {
        tap("frame_market_buy.bt_buy");
        closeTop();
    }
    EXPECT_EQ(InfoItem::getNum(kJobBadge), standin::held(account(), kJobBadge));
    EXPECT_EQ(InfoItem::getNum(coin_item), coins - 1200);
    EXPECT_FALSE(isShown("frame_market_buy.bt_buy"));
    closeTop();
    EXPECT_TRUE(isShown(badges + ".soldout"));

    // The first refresh is free, the other two cost 400 together, and the third uses up the day's.
    // The row is looked up afresh afterwards, since renewed goods may stand in another order.
    for (int refreshes = 0; refreshes < 3; ++refreshes) {
        tap("frame_market.bt_refresh");
        settle();
    }
    EXPECT_EQ(InfoItem::getNum(coin_item), coins - 1200 - 400) << "the first refresh is free";
    EXPECT_FALSE(isShown(goodsRow("frame_market.flag_list", kJobBadge) + ".soldout"));
    EXPECT_TRUE(showsText("No refreshes left today"));
    EXPECT_TRUE(showsNoChinese());

    // Old requests are dropped so that only a list fetched after the renewal can end the wait. The
    // server goes one second past the renewal, and the client's clock is then matched to it.
    forgetRequests();
    server().setTime(InfoShop::getRefreshInfo(InfoShop::kCoinMarket).time + 1);
    Time::setServerTime(server().now(), Time::getTimezoneOffset());
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_market.bt_refresh") && !requests<proto::shop_list>().empty(); }));
}

TEST_F(ShopJourney, TooFewCoinsAreToldAndTheOfferStaysOpen) {
    logIn();
    // Pays away all but 599, one short of the price. The single coin granted later lets the same
    // open box succeed and leaves 0.
    standin::pay(account(), {{coin_item, standin::held(account(), coin_item) - 599}});
    FRAME_market::open({}, InfoShop::kCoinMarket);
    settle();
    tap(goodsRow("frame_market.flag_list", kJobBadge) + ".bg");
    settle();
    takeToasts();
    forgetRequests();
    tap("frame_market_buy.bt_buy");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("消耗物品不足"));
    EXPECT_THAT(requests<proto::shop_buy_market>(), testing::IsEmpty());
    EXPECT_EQ(topPopUp(), "frame_market_buy");

    standin::grant(account(), {{coin_item, 1}});
    settle();
    tap("frame_market_buy.bt_buy");
    settle();
    EXPECT_EQ(InfoItem::getNum(coin_item), 0);
    EXPECT_EQ(InfoItem::getNum(kJobBadge), standin::held(account(), kJobBadge));
}

TEST_F(ShopJourney, LootIsSoldByQualityAndItemsByCount) {
    for (const int quality : {2, 2, 2, 3})
        standin::grantEquip(account(), standin::rollEquip(account(), kSword, 1, quality));
    standin::grant(account(), {{kPotion, 10}});
    logIn();
    const auto coins = InfoItem::getNum(coin_item);
    const auto pieces = InfoShop::getSellList(InfoShop::kEquipTab).size();
    FRAME_sell::open({});
    settle();

    tap("frame_sell.panel_1.bt_confirm");
    EXPECT_THAT(takeToasts(), ElementsAre("未选中任何物品"));
    // Picks the three pieces of quality 2 and leaves the one of quality 3. Their sum is 3 × 34.68
    // = 104.04, shown as 104; rounding each piece first would give 105.
    tap("frame_sell.panel_1.bt_3");
    EXPECT_EQ(text("frame_sell.panel_1.flag_price"), "104") << "three pieces of 34.68: only the sum is rounded";
    EXPECT_TRUE(waitUntil([&] { return !isShown("com_alert"); }, 3)) << "a toast stays";
    shot("town_sell");
    tap("frame_sell.panel_1.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    closeTop();
    EXPECT_EQ(InfoItem::getNum(coin_item), coins + 104);
    EXPECT_EQ(InfoShop::getSellList(InfoShop::kEquipTab).size(), pieces - 3);

    tap("frame_sell.flag_tag_list[4].unselected");
    const auto forSale = InfoShop::getSellList(InfoShop::kItemTab);
    const auto potions = std::ranges::find(forSale, kPotion, &rewardInfo::baseId);
    ASSERT_NE(potions, forSale.end());
    tap(fmt::format("frame_sell.flag_list[{}].flag_slot", potions - forSale.begin() + 1));
    settle();
    // The count starts at 0, so three taps sell three, at 10 coins each.
    for (int count = 0; count < 3; ++count) tap("frame_item_sell.bt_add");
    shot("town_item_sell");
    tap("frame_item_sell.bt_confirm");
    closeTop();
    EXPECT_EQ(InfoItem::getNum(kPotion), potions->item().num - 3);
    EXPECT_EQ(InfoItem::getNum(coin_item), coins + 104 + 30);
    EXPECT_EQ(text("frame_item_sell.flag_num"), "0");
}

TEST_F(ShopJourney, AChooseBoxIsOpenedInTheWarehouse) {
    constexpr int kGemPouch = 440003;
    constexpr int kEmerald = 430021;
    standin::grant(account(), {{kGemPouch, 1}});
    standInCamp();
    setLanguage("en");
    const auto emeralds = InfoItem::getNum(kEmerald);
    FRAME_ware::open();
    settle();
    shot("town_warehouse");

    tap(rowOfKind("frame_ware.flag_list", kGemPouch));
    settle();
    tap("frame_item_detail_drop.bt_choose");
    settle();
    tap(rowWhere<ItemCount>("frame_item_choose.flag_list",
                            [](const ItemCount& choice) { return choice.base_id == kEmerald; }));
    tap("frame_item_choose.bt_confirm_num");
    settle();
    EXPECT_EQ(InfoItem::getNum(kEmerald), emeralds + 2);
    EXPECT_FALSE(isShown("frame_item_detail_drop.bg")) << "the last of its kind is gone";

    // A pop-up may still cover the warehouse. Closing without this check could close the warehouse
    // itself.
    if (topPopUp() != "frame_ware") closeTop();
    tap("frame_ware.flag_tab[2]");
    EXPECT_EQ(text("frame_ware.flag_count"),
              fmt::format("Stored: {}/300", FRAME_ware::getTabList(FRAME_ware::kEquipment).size()));
}

TEST_F(ShopJourney, TheMerchantHearsOfARearrangedBagBeforeHeSells) {
    constexpr int kPedlar = 10009;
    const auto potions = [](int slot, int num) {
        return proto::bagInfo{.bag_index = slot, .type = DropType::ITEM, .item_id = kPotion, .item_num = num};
    };
    standin::setBag(account(), {potions(1, 5), potions(2, 8)}); // a stack holds ten
    standInCamp();
    setLanguage("en");
    const auto pedlar = Npc::getInstance(kPedlar);
    FRAME_merchant::open(pedlar, InfoShop::kMerchant);
    settle();
    shot("town_merchant");

    forgetRequests();
    // The drag tops up the stack of 8 to ten and leaves 3 in the first slot. The server must hear
    // of this before the purchase, or it would place the potions in a bag it still holds as 5 and
    // 8. The three bought then join the first stack, making 6.
    drag(centerOf(find("frame_merchant.flag_bag_list[1].flag_slot")),
         centerOf(find("frame_merchant.flag_bag_list[2].flag_slot")));
    const std::string threePotions = goodsRow("frame_merchant.flag_shop_list", kPotion, 3);
    tap(threePotions + ".bt_buy");
    settle();
    EXPECT_THAT(requestNames(), ElementsAre("bag_sort", "dungeon_get_merchant"));
    EXPECT_EQ(InfoBag::getList().at(0).item().num, 3 + 3);
    EXPECT_EQ(InfoBag::getList().at(1).item().num, 10);
    closeTop();
    EXPECT_TRUE(isShown(threePotions + ".soldout"));
}

TEST_F(ShopJourney, AFullBagIsToldAndTheMerchantSellsOnceThereIsRoom) {
    constexpr int kPedlar = 10009;
    standInCamp();
    std::vector<proto::bagInfo> full;
    // Every stack is filled to its limit of ten, so the potions on sale can't join one and need a
    // free slot.
    for (int slot = 1; slot <= InfoBag::getAmount(); ++slot)
        full.push_back({.bag_index = slot, .type = DropType::ITEM, .item_id = kPotion, .item_num = 10});
    standin::setBag(account(), full);
    const auto coins = InfoItem::getNum(coin_item);
    FRAME_merchant::open(Npc::getInstance(kPedlar), InfoShop::kMerchant);
    settle();
    takeToasts();

    const std::string threePotions = goodsRow("frame_merchant.flag_shop_list", kPotion, 3);
    tap(threePotions + ".bt_buy");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("背包已满"));
    EXPECT_EQ(InfoItem::getNum(coin_item), coins);
    EXPECT_FALSE(isShown(threePotions + ".soldout"));

    // Empties the last slot only, with the shop still open; the lot of three lands there as a
    // stack of its own.
    full.pop_back();
    standin::setBag(account(), full);
    settle();
    tap(threePotions + ".bt_buy");
    settle();
    EXPECT_LT(InfoItem::getNum(coin_item), coins);
    EXPECT_EQ(InfoBag::getList().back().item().num, 3);
}

/// A feature's shop, with a server that answers when the test says so.
class ShopJourneyAny : public ShopJourney {
protected:
    void SetUp() override {
        ShopJourney::SetUp();
        logIn();
        provideSheet("trial_shop_label", "id,name\n1,Supplies\n2,Gems\n3,Empty\n");
        // Row 1 has a limit of 5; row 2 is free and, with times at 0, unlimited. Row 3 is used up
        // and marked no_supply, row 5 asks for level 500, and row 6 has a label the label sheet
        // lacks, so these three stay hidden. Row 4 costs 99999 and is shown all the same. Label 3
        // has no goods and gets no heading.
        provideSheet("trial_shop", "id,label,product_id,product_num,cost_id_1,cost_num_1,times,no_supply,supply_label,"
                                   "abyss_level_min,abyss_level_max\n"
                                   "1,1,300101,2,100100,100,5,0,Daily,0,999\n"
                                   "2,1,300401,1,100100,0,0,0,,0,999\n"
                                   "3,1,300001,1,100100,10,1,1,Once,0,999\n"
                                   "4,2,430011,1,100100,99999,3,0,Weekly,0,999\n"
                                   "5,2,430021,1,100100,1,3,0,Weekly,500,999\n"
                                   "6,9,430031,1,100100,1,3,0,Weekly,0,999\n");
    }

    void provideSheet(const std::string& name, std::string_view csv) {
        provideFile("res/data/" + name + ".csv", Zlib::compress(csv, Zlib::Framing::Wrapped));
    }

    CommonShop::Requests trialRequests() {
        const auto list = [](const auto& onSuccess) {
            proto::shopGoods goods;
            // Ids arrive in falling order, and 7 is not in the sheet: the shop must order the
            // goods itself and pass over the unknown id.
            for (int id = 7; id >= 1; --id) goods.items.edit().push_back({.shop_id = id, .soldout = id <= 3 ? 3 : 0});
            onSuccess(goods);
        };
        const auto buy = [this](int id, int num, const OnPurchase& onSuccess, const OnError&) {
            // Holds the reply back until the test calls it. It captures by copy because onSuccess
            // is a reference that may not outlast this call. The new total is 3 + num, which fits
            // ids 1 to 3, whose count starts at 3.
            answer = [=] { onSuccess({.item = proto::shopItem{.shop_id = id, .soldout = 3 + num}}); };
        };
        return {list, buy};
    }

    std::string offerRow(int shopID) {
        return rowWhere<AnyShopCell>("frame_any_shop.flag_list", [shopID](const AnyShopCell& cell) {
            return cell.goods && cell.goods->shop_id == shopID;
        });
    }

    Callback<void()> answer;
    // Built with the fixture, before SetUp provides the sheets, so it must not need them until it
    // is asked for goods.
    CommonShop shop{{.name = "trial",
                     .sheet = "trial_shop",
                     .labelSheet = "trial_shop_label",
                     .requests = trialRequests(),
                     .refreshType = RefreshManager::TYPE::ARENA_SHOP,
                     .expiry = [] { return Time::now() + 3600; },
                     .costNeed = [] { return coin_item; }}};
};

TEST_F(ShopJourneyAny, ShowsWhatIsOfferedUnderHeadingsAndBoundsTheCount) {
    FRAME_any_shop::open(shop, {});
    settle();
    shot("town_any_shop");
    std::vector<std::vector<int>> shown;
    for (const auto items = shop.getShopItems(); const GoodsGroup& group : std::get<std::vector<GoodsGroup>>(items)) {
        shown.emplace_back();
        for (const ShopItem& entry : group.items) shown.back().push_back(entry->shop_id);
    }
    EXPECT_THAT(shown, ElementsAre(ElementsAre(1, 2), ElementsAre(4)));

    tap(offerRow(1) + ".bg");
    settle();
    for (int taps = 0; taps < 4; ++taps) tap("frame_any_buy.bt_add");
    EXPECT_EQ(text("frame_any_buy.flag_num"), "数量：2") << "three of five are gone";
    shot("town_any_buy");
    tap("frame_any_buy.bt_buy");
    answer();
    // Buying 2 brings the total to 5, the limit, so the button goes.
    EXPECT_FALSE(isShown("frame_any_buy.bt_buy"));
    closeTop();

    tap(offerRow(2) + ".bg"); // free and without a limit
    settle();
    drag(find("frame_any_buy.bar"), {600, 0});
    EXPECT_EQ(text("frame_any_buy.flag_num"), "数量：99");
}

TEST_F(ShopJourneyAny, APurchaseLeavesANewerListAlone) {
    shop.getShopList({});
    // The answer to this purchase reports a count of 3 + 2 = 5. It comes after the reconnect and a
    // second fetch, so the newer list must keep its 3.
    shop.buy(1, 2, {});
    shop.clearOnReconnect();
    shop.getShopList({});
    answer();
    EXPECT_EQ(std::get<std::vector<GoodsGroup>>(shop.getShopItems()).at(0).items.at(0)->soldout, 3);
}

}
