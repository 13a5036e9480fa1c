/*
 * Exercises what a guild does with its base: raising buildings, studying and running buffs,
 * donating, and buying in the member shop and the funds shop. Every test starts from a guild that
 * the player has just founded, with funds written into the server's world and then loaded by the
 * model. Actions go through outcome(), which reduces a call to its error text, and the guild's log
 * is read back to see that an action was recorded.
 */
#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/shop/shop_provider.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/ports/map_scene.h"
#include "runtime/time.h"
#include "standin/item.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

namespace TAG = InfoBuilding::TAG;
// The first two are funds of the guild, read with getResourceNum; the coin and the timber are held
// by the player's own account.
constexpr int kMoney = 5100001;
constexpr int kSupplies = 5100002;
constexpr int kCoin = 5100003;
constexpr int kTimber = 100700;

/// A guild that the player has founded, with funds to spend.
class UnionBase : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The name appears in the log lines that the tests compare, so it is set before the login.
        account().state<proto::userInfo>().nickname = "tester";
        standin::grant(account(), {{100100, 5000}, {kTimber, 2000}});
        logIn();
        bool founded = false;
        InfoUnion::create({.union_name = "Lamplighters", .union_type = 1}, [&](const auto&) { founded = true; });
        settle();
        // A fatal failure in SetUp makes GoogleTest skip the test body, which could do nothing
        // without a guild.
        ASSERT_TRUE(founded);
        // The funds can be written only once the guild exists, and the loads after it carry them
        // to the model.
        setFunds(10000, 1000);
        InfoUnion::buildingInfoAll();
        InfoUnion::getSelfInfo();
        settle();
    }

    // The server's own record and not the model's copy, found by the id that the model holds. It
    // throws when the player has no guild, so a test cannot edit a wrong one unnoticed.
    proto::unionGuild& guild() {
        for (proto::unionGuild& each : server().world().state<proto::unionWorld>().guilds.edit()) {
            if (each.info->union_id == InfoUnion::getUnionID()) return each;
        }
        throw Error("no guild");
    }

    // Changes the server's side only; the model goes on showing the old funds until it loads the
    // guild again.
    void setFunds(std::int64_t money, std::int64_t supplies) {
        guild().info.edit().union_money = money;
        guild().info.edit().union_res = supplies;
    }

    /// The error, or "" on success.
    template <class Act>
    std::string outcome(Act act) {
        // Act receives a success and a failure handler. The first takes any arguments, since the
        // calls report success with different ones, and the empty optional tells a missing answer
        // from a success.
        std::optional<std::string> result;
        act([&](const auto&...) { result = ""; }, [&](const std::string& err) { result = err; });
        settle();
        return result.value_or("no answer");
    }

    // Loads the log afresh on each call. The newest line comes first, so at(0) is the action just
    // done.
    std::vector<proto::unionLog> log() {
        std::vector<proto::unionLog> lines;
        InfoUnion::getInfo(InfoUnion::getUnionID(), true, [&](const auto& reply) { lines = reply.union_log; });
        settle();
        return lines;
    }
};

TEST_F(UnionBase, ABuildingRisesOnTheGuildsFundsAndNeverAboveTheCommandTower) {
    ASSERT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_SHOP), 1);
    // Shop and command tower both stand at level 1, and the shop may not pass the tower. Once the
    // tower reaches 2, the limit is gone.
    EXPECT_TRUE(InfoUnion::isBaseLimited(TAG::UNION_SHOP));
    EXPECT_FALSE(InfoUnion::isBaseLimited(TAG::UNION_CENTER));
    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::buildingLevelup(TAG::UNION_SHOP, ok, fail); }),
              "union_base_limited");

    // The reply reloads the guild, so the funds are down by the row's cost when it is told.
    std::int64_t moneyWhenTold = 0;
    InfoUnion::buildingLevelup(TAG::UNION_CENTER, [&] { moneyWhenTold = InfoUnion::getResourceNum(kMoney); });
    settle();
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_CENTER), 2);
    // 10000 - 1600 = 8400, read inside the handler, so a reload that came only after the telling
    // would fail here.
    EXPECT_EQ(moneyWhenTold, 10000 - 400 * 4);
    EXPECT_EQ(InfoUnion::getResourceNum(kSupplies), 1000 - 40 * 4);
    EXPECT_EQ(InfoUnion::getResourceNum(100100), 0); // not a fund
    EXPECT_FALSE(InfoUnion::isBaseLimited(TAG::UNION_SHOP));
    // The money alone would be covered, but one item that is not a fund makes the whole cost
    // uncovered.
    EXPECT_FALSE(InfoUnion::checkCost({{kMoney, 1}, {100100, 1}}).covered);

    // Level 5 is the last row, so there is a current one and no next; code that shows the next
    // level must cope with that.
    const auto [current, next] = InfoUnion::getBuildingData(TAG::UNION_CENTER, 5);
    EXPECT_EQ(current.id(), 50205);
    EXPECT_FALSE(next);
    // A row counts as finished when the building has reached its level: with the tower at 2, row
    // 50202 is and 50203 is not. An id without a row gives no answer instead of false.
    EXPECT_EQ(InfoUnion::getBuildingFin(50202), true);
    EXPECT_EQ(InfoUnion::getBuildingFin(50203), false);
    EXPECT_EQ(InfoUnion::getBuildingFin(1), std::nullopt);

    // The training ground's stages are its sheet's rows up to the guild's level, whatever level the server tells.
    EXPECT_EQ(InfoUnion::getMonoList().size(), 1U);
    // The largest int as a level shows that the list is bounded by the sheet's 5 rows and not by
    // the level. That level has no row of its own, so getBuildingData comes back empty.
    push(proto::union_building_info_sync{
        proto::unionBuilding{.building_tag = TAG::UNION_MONO, .building_level = std::numeric_limits<int>::max()}});
    settle();
    EXPECT_EQ(InfoUnion::getMonoList().size(), 5U);
    EXPECT_FALSE(InfoUnion::getBuildingData(TAG::UNION_MONO));

    const InfoUnion::LogLine line = InfoUnion::getLogDesc(log().at(0));
    EXPECT_THAT(line.params, testing::ElementsAre("指挥塔", "2"));

    // Short funds are refused and change nothing.
    setFunds(0, 0);
    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::buildingLevelup(TAG::UNION_CENTER, ok, fail); }),
              "union_funds_short");
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_CENTER), 2);
}

TEST_F(UnionBase, ABuffIsStudiedLevelByLevelAndRunsForItsTimeOnceSwitchedOn) {
    EXPECT_EQ(InfoUnion::getBuffList().studied, 0);
    // Level 2 of the buff cannot be studied before level 1.
    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::buffStudy(2, ok, fail); }), "union_buff_order");
    ASSERT_EQ(outcome([](auto ok, auto fail) { InfoUnion::buffStudy(1, ok, fail); }), "");
    InfoUnion::BuffList list = InfoUnion::getBuffList();
    EXPECT_EQ(list.studied, 1);
    ASSERT_FALSE(list.groups.empty());
    EXPECT_EQ(list.groups[0].group, 1);
    EXPECT_EQ(list.groups[0].level, 1);
    EXPECT_EQ(list.groups[0].max, 3);
    // An end time of 0 means that the buff is studied but not switched on.
    EXPECT_EQ(list.groups[0].open, 0);
    EXPECT_EQ(InfoUnion::getBuffOpenMax(), 1);
    EXPECT_EQ(InfoUnion::getBuffOpenCost(), (ItemCount{kMoney, 200}));

    // The stand-in's clock runs on the wall clock: the switch-on happened between these two readings.
    const auto before = static_cast<double>(server().now());
    ASSERT_EQ(outcome([](auto ok, auto fail) { InfoUnion::buffOpen(1, ok, fail); }), "");
    const auto after = static_cast<double>(server().now());
    const double ends = InfoUnion::getBuffList().groups[0].open;
    // The buff runs for 14400 seconds, the four hours that the log line below shows as "4.0".
    EXPECT_GE(ends, before + 14400);
    EXPECT_LE(ends, after + 14400);
    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::buffOpen(1, ok, fail); }), "union_buff_running");

    // A training stage carries the running buff into the run.
    InfoUnion::enterMonoStage(InfoUnion::getMonoList().at(0).id(), false, {}, [](const proto::dungeonRun& run) {
        InfoDungeon::enterStage(run);
        ports::enterDungeon();
    });
    settle();
    EXPECT_THAT(InfoDungeon::getUnionBuff(), testing::ElementsAre(1));

    const InfoUnion::LogLine line = InfoUnion::getLogDesc(log().at(0));
    EXPECT_THAT(line.params, testing::ElementsAre("tester", "联盟之力", "4.0"));
}

TEST_F(UnionBase, ADonationTurnsIntoFundsCoinsAndContributionUpToTheDailyLimit) {
    const std::int64_t timberBefore = standin::held(account(), kTimber);
    // 100 timber turn into 10 supplies, 5 coins and 2 points of contribution; the checks below
    // expect twice that after two donations.
    ASSERT_EQ(outcome([](auto ok, auto fail) { InfoUnion::donate({{kTimber, 100}}, ok, fail); }), "");
    ASSERT_EQ(outcome([](auto ok, auto fail) { InfoUnion::donate({{kTimber, 100}}, ok, fail); }), "");
    EXPECT_EQ(standin::held(account(), kTimber), timberBefore - 200);
    EXPECT_EQ(InfoUnion::getResourceNum(kSupplies), 1000 + 20);
    EXPECT_EQ(standin::held(account(), kCoin), 10);
    EXPECT_EQ(InfoUnion::getMyContribution(), 4);
    const auto list = InfoUnion::getDonateList();
    const auto timber = std::ranges::find(list, kTimber, &InfoUnion::DonateEntry::base_id);
    // An ASSERT, because the iterator is dereferenced next.
    ASSERT_NE(timber, list.end());
    ASSERT_TRUE(timber->info);
    // The entry adds up both donations, which is the figure that the daily limit is measured
    // against.
    EXPECT_EQ(timber->info->res_num, 200);

    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::donate({{kTimber, 50}}, ok, fail); }), "bad_request");
    // With 200 already given, 900 more would make 1100 and pass the limit. The player was granted
    // 2000 timber, so a shortage is not the reason.
    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::donate({{kTimber, 900}}, ok, fail); }), "union_donate_limit");
    EXPECT_EQ(standin::held(account(), kTimber), timberBefore - 200);

    const InfoUnion::LogLine line = InfoUnion::getLogDesc(log().at(0));
    EXPECT_THAT(line.params, testing::ElementsAre("tester", "木材", "2"));
}

TEST_F(UnionBase, TheMemberShopIsToldItsRestockBeforeItsGoodsAndTheFundsShopSellsOnceUntilThen) {
    ShopProvider& shop = InfoUnion::memberShop();
    std::optional<double> restockWhenListed;
    // The restock time is read inside the handler, which proves that it is known by the time the
    // goods are told.
    shop.getShopList([&] { restockWhenListed = shop.getShopTime(); });
    settle();
    ASSERT_TRUE(restockWhenListed);
    EXPECT_GT(*restockWhenListed, static_cast<double>(server().now()));
    standin::grant(account(), {{kCoin, 100}});
    ASSERT_EQ(outcome([&](auto ok, auto fail) { shop.buy(1, 2, ok, fail); }), "");
    // Two pieces at 20 coins each.
    EXPECT_EQ(standin::held(account(), kCoin), 100 - 40);

    std::size_t listed = 0;
    InfoUnion::getUnionShopList([&](const auto& goods) { listed = goods.size(); });
    settle();
    EXPECT_EQ(listed, 5U);
    ASSERT_EQ(outcome([](auto ok, auto fail) { InfoUnion::unionShopbuy(1, ok, fail); }), "");
    // A refresh time in the future marks the item as sold until then, which is why the second
    // purchase is refused.
    EXPECT_GT(InfoUnion::getUnionShopItems().at(0).refresh_time, server().now());
    EXPECT_EQ(InfoUnion::getResourceNum(kMoney), 10000 - 300);
    EXPECT_EQ(outcome([](auto ok, auto fail) { InfoUnion::unionShopbuy(1, ok, fail); }), "shop_sold_out");

    // A new login asks again; so does the next guild.
    InfoUser::clearOnReconnect();
    reload();
    EXPECT_TRUE(InfoUnion::getUnionShopItems().empty());
    InfoUnion::getUnionShopList([](const auto&) {});
    settle();
    EXPECT_EQ(InfoUnion::getUnionShopItems().size(), 5U);
    ASSERT_EQ(outcome([](auto ok, auto fail) { InfoUnion::exit(ok, fail); }), "");
    // Leaving the guild empties the list too, or the next guild would show the goods of the old
    // one.
    EXPECT_TRUE(InfoUnion::getUnionShopItems().empty());
}

}
