#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/farm/farm_kitchen.h"
#include "model/farm/info_farm.h"
#include "proto/farm.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/item.h"

#include <gmock/gmock.h>

#include <set>

namespace {

constexpr int kWheat = 1;
constexpr int kCorn = 2;

class FarmModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        now = Time::now();
    }

    /// A farm of wheat, whose produce has been counted at `cash` that many seconds ago.
    static proto::farmInfo farm(std::int64_t cash, double secondsAgo, std::int64_t speedup = 0) {
        return {.farm_seed = kWheat,
                .tile_num = 6,
                .cash = cash,
                .cash_time = static_cast<std::int64_t>(Time::now() - secondsAgo),
                .speedup_time = speedup,
                .sort_seed = 77,
                .sort_arr = ""};
    }

    static std::map<int, int> indexes() {
        std::map<int, int> byPos;
        for (int pos = 1; pos <= 6; ++pos) {
            // A plot without an index is left out, so a size of 6 proves that every open plot got
            // a place.
            if (const auto index = InfoFarm::getTileInfo(pos)->index) byPos[pos] = *index;
        }
        return byPos;
    }

    double now = 0;
};

TEST_F(FarmModel, TheListedPlotsHeadTheOrderAndTheSeedDrawsTheRest) {
    proto::farmInfo record = farm(0, 0);
    record.sort_arr = "5,2";
    InfoFarm::onQuery(record);
    InfoFarm::resetSort();
    InfoFarm::onQuery(record);
    const auto order = indexes();
    EXPECT_EQ(order.at(5), 1);
    EXPECT_EQ(order.at(2), 2);
    std::set<int> drawn;
    // With plots 5 and 2 fixed in places 1 and 2, the seed only decides how places 3 to 6 fall, so
    // a set is compared and not a sequence.
    for (const int pos : {1, 3, 4, 6}) drawn.insert(order.at(pos));
    EXPECT_EQ(drawn, (std::set<int>{3, 4, 5, 6}));

    InfoFarm::onQuery(record);
    EXPECT_EQ(indexes(), order) << "the same seed draws the same order";
    record.sort_arr = "";
    InfoFarm::onQuery(record);
    EXPECT_EQ(indexes().size(), 6U) << "every place is drawn";
    EXPECT_FALSE(InfoFarm::getTileInfo(7)->state.ready) << "a plot beyond the open ones";
    EXPECT_EQ(InfoFarm::getTileInfo(3)->seed, 77 + 3);
}

TEST_F(FarmModel, TheStockGrowsFasterInTheSpeedUpWindowAndCountsWholePlots) {
    // Patching yield and growth time pins the arithmetic: six plots of 10 cap the stock at 60, and
    // 10 per 300 s is 120 an hour.
    patchSheet("farm_seed", "1", "farm_num", 10);
    patchSheet("farm_seed", "1", "grow_time", 300);
    struct Case {
        std::int64_t cash;
        double secondsAgo;
        std::int64_t speedup;
        int ripe;
    };
    // 300 s into a window of 600: 10 + 5; 900 s: 30 + the whole bonus of 10.
    for (const Case& c :
         std::vector<Case>{{0, 300, 600, 10}, {0, 900, 600, 40}, {29, 0, 0, 20}, {500, 0, 0, 60}, {3, 300, 0, 10}}) {
        // Stock is rounded down to whole plots of 10: 15 gives 10, 29 gives 20, 3 + 10 gives 10,
        // and 500 stops at the cap of 60. The reported speed stays 120 even inside the window.
        InfoFarm::onQuery(farm(c.cash, c.secondsAgo, c.speedup));
        const auto harvest = InfoFarm::countHarvest();
        EXPECT_EQ(harvest.stock, c.ripe) << c.cash << " after " << c.secondsAgo;
        EXPECT_EQ(harvest.max, 60);
        EXPECT_EQ(harvest.speed, 120);
    }
    InfoFarm::onQuery(farm(29, 0));
    EXPECT_EQ(indexes().size(), 6U);
    int ripe = 0;
    for (int pos = 1; pos <= 6; ++pos) ripe += InfoFarm::getTileInfo(pos)->state.isHarvest ? 1 : 0;
    EXPECT_EQ(ripe, 2) << "2.9 plots of produce ripen two";
}

TEST_F(FarmModel, NothingPlantedGrowsNothingAndOffersTheBetterSeedOnlyWithItsPermit) {
    proto::farmInfo empty = farm(50, 1000);
    // Without a seed the cash of 50 is ignored: stock and cap are 0, while speed and harvest count
    // are unset rather than 0.
    empty.farm_seed = 0;
    InfoFarm::onQuery(empty);
    const auto harvest = InfoFarm::countHarvest();
    EXPECT_EQ(harvest.stock, 0);
    EXPECT_EQ(harvest.max, 0);
    EXPECT_FALSE(harvest.speed);
    EXPECT_FALSE(InfoFarm::getFarmSeed());
    EXPECT_FALSE(InfoFarm::getTileInfo(1)->state.isHarvest);
    EXPECT_EQ(InfoFarm::getHarvestResult(1).startTime, 1) << "never harvested";
    EXPECT_FALSE(InfoFarm::getHarvestResult(1).count);

    account().state<proto::farmInfo>() = farm(0, 0);
    standin::grant(account(), {{600101, 1}});
    reload();
    EXPECT_FALSE(InfoFarm::getNewSeed()) << "the permit of the planted seed offers nothing";
    standin::grant(account(), {{600102, 1}});
    reload();
    EXPECT_EQ(InfoFarm::getNewSeed(), kCorn);
}

TEST_F(FarmModel, APurchaseAnsweredAfterANewListIsNotMergedIntoIt) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FARM, 1);
    reload();
    FarmKitchen& kitchen = InfoFarm::kitchen();
    bool listed = false;
    kitchen.getShopList([&] { listed = true; });
    frames(3);
    ASSERT_TRUE(listed);
    standin::grant(account(), {{600201, 4}, {100800, 40}});
    reload();
    // Both clocks jump two days, which puts the list fetched above into a past period.
    server().setTime(server().now() + 2 * Time::SECONDS_PER_DAY);
    Time::setServerTime(static_cast<double>(server().now()), Time::getTimezoneOffset());
    answerLater<proto::farm_shop_list>(1);
    bool relisted = false;
    kitchen.getShopList([&] { relisted = true; });
    bool bought = false;
    // The purchase is sent right behind the list request without waiting for it. The unit bought
    // must not be added to the new list, whose first item still shows 0 sold.
    kitchen.buyMenu({{.shop_id = 1, .num = 1}}, [&](const auto&) { bought = true; });
    ASSERT_TRUE(waitUntil([&] { return relisted && bought; }, 5));
    const auto items = std::get<std::vector<ShopItem>>(kitchen.getShopItems());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front()->soldout, 0) << "the new period's list keeps its own count";
}

}
