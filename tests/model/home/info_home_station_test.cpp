/*
 * Tests which recipes the home's crafting stations offer and how a pushed stock change reaches
 * them. Both stations are CraftProvider objects, so the fixture's helpers serve the workbench and
 * the workshop alike. Stock and sheet changes are made before logIn(); the offers are then
 * requested, and settle() runs before they are compared.
 */
#include "driver/game_fixture.h"
#include "model/home/info_home_station.h"
#include "proto/home.h"
#include "runtime/manager_info.h"

#include <gmock/gmock.h>

namespace {

constexpr int kPlant = 2, kCourtDeed = 6300002;

class HomeStationModel : public GameFixture {
protected:
    /// The offers of a station's own list as the crafting screen gets them, by shop id.
    static std::vector<std::int64_t> offered(const CraftProvider& station) {
        std::vector<std::int64_t> ids;
        const ShopItems items = station.getShopItems();
        // A station's list is flat, unlike the grouped goods of other shops; std::get throws if
        // that changes.
        for (const ShopItem& entry : std::get<std::vector<ShopItem>>(items)) {
            ids.push_back(entry->shop_id);
        }
        return ids;
    }

    std::vector<std::int64_t> settledOffers(CraftProvider& station) {
        std::vector<std::int64_t> ids;
        // The ids are read inside the callback, so they are what a screen sees at the moment the
        // list is reported. An empty result can also mean that the callback did not run.
        station.getShopList([&] { ids = offered(station); });
        settle();
        return ids;
    }
};

TEST_F(HomeStationModel, OffersFollowTypeStockBuildingLevelAndHeldItems) {
    // Three sales use the plant up. Row 4 is recorded as unsold, so its absence below has to come
    // from another rule than stock.
    account().state<proto::homeStations>().craft = proto::shopGoods{
        .items = std::vector<proto::shopItem>{{.shop_id = kPlant, .soldout = 3}, {.shop_id = 4, .soldout = 0}}};
    logIn();
    EXPECT_EQ(settledOffers(InfoHomeCraft::provider()), (std::vector<std::int64_t>{1, 3}))
        << "the used-up plant, the fire bowl above the workbench's level and the table of type 2 are left out";
    EXPECT_EQ(settledOffers(InfoHomeWorkshop::provider()), (std::vector<std::int64_t>{1, 2, 3}))
        << "the workshop offers every row, and its deed recipe while the deed is held";
    EXPECT_TRUE(InfoHomeCraft::provider().getVisitShopItems().empty()) << "no visit list before a visit";
}

TEST_F(HomeStationModel, ARecipeThatWantsAnItemNotHeldIsHidden) {
    // The sheet is patched before the login, and the one changed cell is enough to drop row 3 from
    // the workshop's offers.
    patchSheet("home_workshop_shop", "3", "unlock_item", Cell(kCourtDeed));
    logIn();
    EXPECT_EQ(settledOffers(InfoHomeWorkshop::provider()), (std::vector<std::int64_t>{1, 2}))
        << "the player holds the cottage's deed, not the court's";
}

TEST_F(HomeStationModel, APushMergesIntoTheOwnListAndIsToldUnderTheStationsName) {
    logIn();
    // Fetching the offers first gives the push a list to merge into.
    ASSERT_THAT(settledOffers(InfoHomeCraft::provider()), testing::Contains(kPlant));
    int told = 0;
    ManagerInfo::onDataChange(nullptr, DataTopic("home_craft_shop"), [&](const DataChange&) { ++told; });
    push(proto::home_craft_shop_sync{.item = proto::shopItem{.shop_id = kPlant, .soldout = 1}});
    settle();
    EXPECT_EQ(told, 1);
    // A copy of the list, so the iterator found below does not point into the temporary that
    // getShopItems() returned.
    const auto items = std::get<std::vector<ShopItem>>(InfoHomeCraft::provider().getShopItems());
    const auto plant = std::ranges::find(items, kPlant, [](const ShopItem& entry) { return *entry->shop_id; });
    ASSERT_NE(plant, items.end());
    EXPECT_EQ((*plant)->soldout, 1);
}

}
