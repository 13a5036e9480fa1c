#include "driver/game_fixture.h"
#include "model/festival/info_festival.h"
#include "model/shop/shop_provider.h"
#include "proto/actv.h"
#include "proto/festival.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "standin/actv.h"
#include "standin/festival.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kDay = 86400;
namespace ACTV_TYPE = GameConfig::ACTV_TYPE;
using proto::actvBind;
using proto::actvData;
using proto::festivalEntry;

/// The pack's festival: its host, its three items, its camp, its drops and its targets' drops.
constexpr int kTorch = 1;
constexpr int kHost = 89001;
constexpr int kHostPlace = 1;

class FestivalModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        // Cut to whole seconds and taken once, so that the cases one second before or after a
        // boundary compare exactly with the activity's times.
        now_ = static_cast<std::int64_t>(server().now());
    }

    /// Running from now for a day, exchanging for a day more.
    actvData activity(int id) const {
        return {.id = id, .pre_time = now_, .stime = now_, .etime = now_ + kDay, .shop_time = now_ + 2 * kDay};
    }

    // The list is sent as the complete one (is_all = 1): an activity left out of a later push is
    // gone, which the countdown test relies on. Settling here lets callers check the result at
    // once.
    void pushActivities(std::vector<actvData> list, std::vector<actvBind> binds) {
        push(proto::actv_sync{.is_all = 1, .list = std::move(list), .bind_list = std::move(binds)});
        settle();
    }

    // Fills current_list, the field that replaces the festival map. An empty vector still counts
    // as a list and clears the map.
    void pushFestivals(std::vector<festivalEntry> list) {
        push(proto::festival_sync{{.current_list = std::move(list)}});
        settle();
    }

    /// One activity of the festival kind that carries the festival, on the server as on the client.
    void runTorch(int actvID = 7) {
        // The activity is set up on both sides because uses and purchases are decided by the
        // server, while the opening checks run on the client's copy. The festival is attached to
        // it afterwards.
        standin::putActivity(server(), activity(actvID), {ACTV_TYPE::festival});
        pushActivities({activity(actvID)}, {{.actv_id = actvID, .type = ACTV_TYPE::festival}});
        standin::setFestival(server(), actvID, kTorch);
        standin::pushFestivals(account());
        settle();
    }

    // Server and client clocks move together; moving one alone would let them disagree about the
    // day or the phase.
    void setClocks(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    std::int64_t now_ = 0;
};

// Both ends of each window are inclusive: at exactly one day the festival is still open, a second
// later only the exchange is, and it lasts up to and including the second day. Camp, map and drops
// follow the opening, while the host follows the longer exchange.
TEST_F(FestivalModel, TheFestivalOpensWithItsActivityAndItsHostStaysThroughTheExchange) {
    runTorch();
    struct Case {
        std::int64_t at;
        bool open, exchange;
    };
    const Case cases[] = {
        {-1, false, false},      {0, true, true},         {kDay, true, true},
        {kDay + 1, false, true}, {2 * kDay, false, true}, {2 * kDay + 1, false, false},
    };
    for (const Case& c : cases) {
        setClocks(static_cast<double>(now_ + c.at));
        SCOPED_TRACE(c.at);
        EXPECT_EQ(InfoFestival::checkOpening(kTorch), c.open ? std::optional(7) : std::nullopt);
        EXPECT_EQ(InfoFestival::checkShopOpening(kTorch), c.exchange ? std::optional(7) : std::nullopt);
        EXPECT_EQ(static_cast<bool>(InfoFestival::getDataForNPC(kHost)), c.exchange);
        EXPECT_EQ(InfoFestival::getNpsListByPos(kHostPlace), c.exchange ? std::vector{kHost} : std::vector<int>{});
        const std::vector<int> items = c.open ? std::vector{890001, 890002, 890003} : std::vector<int>{};
        EXPECT_EQ(InfoFestival::getCampItems(), items);
        EXPECT_EQ(InfoFestival::getCampMap(), c.open ? std::optional(1) : std::nullopt);
        EXPECT_EQ(InfoFestival::getDropList(), c.open ? std::vector{8901} : std::vector<int>{});
        EXPECT_EQ(InfoFestival::getKanbanDropList(4), c.open ? std::vector{8903} : std::vector<int>{});
    }
    // Back inside the open window, so the empty results below come from the arguments and not from
    // a closed festival.
    setClocks(static_cast<double>(now_));
    EXPECT_TRUE(InfoFestival::getKanbanDropList(3).empty()) << "a target without a column";
    EXPECT_TRUE(InfoFestival::getNpsListByPos(kHostPlace + 1).empty());
    EXPECT_FALSE(InfoFestival::getDataForNPC(kHost + 1));
}

TEST_F(FestivalModel, OnlyAnActivityOfTheFestivalKindOpensIt) {
    pushActivities({activity(3), activity(8)}, {{.actv_id = 3, .type = ACTV_TYPE::stage}});
    pushFestivals({{.actv_id = 3, .base_id = kTorch}, {.actv_id = 9, .base_id = kTorch}});
    EXPECT_FALSE(InfoFestival::checkOpening(kTorch)) << "3 is bound to another kind, 9 is unknown";
    EXPECT_FALSE(InfoFestival::checkShopOpening(kTorch));
    EXPECT_TRUE(InfoFestival::getCampItems().empty());
    // checkCurrent reads the festival map alone, so activity 3 names its festival although its
    // kind keeps that festival closed. Activity 8 is known but carries none.
    EXPECT_EQ(InfoFestival::checkCurrent(3), kTorch);
    EXPECT_FALSE(InfoFestival::checkCurrent(8));

    // A festival carried twice is open by whichever activity is; the lowest open one is named.
    pushActivities({activity(3), activity(8)}, {{.actv_id = 3, .type = ACTV_TYPE::stage},
                                                {.actv_id = 8, .type = ACTV_TYPE::festival},
                                                {.actv_id = 12, .type = ACTV_TYPE::festival}});
    // Activity 3 has the wrong kind and 12 is bound but absent from the activity list, which
    // leaves 8 as the answer.
    pushFestivals(
        {{.actv_id = 3, .base_id = kTorch}, {.actv_id = 8, .base_id = kTorch}, {.actv_id = 12, .base_id = kTorch}});
    EXPECT_EQ(InfoFestival::checkOpening(kTorch), 8);
    EXPECT_EQ(InfoFestival::checkShopOpening(kTorch), 8);
}

TEST_F(FestivalModel, APushReplacesTheWholeMapOnlyWithItsList) {
    runTorch();
    int changes = 0;
    // Registered after runTorch, so the pushes made during setup are not counted.
    ManagerInfo::onDataChange(nullptr, InfoFestival::kTopic, [&](const DataChange&) { ++changes; });
    // A push that fills only list still notifies listeners once, yet leaves the map as it was.
    push(proto::festival_sync{{.list = std::vector<festivalEntry>{{.actv_id = 7, .base_id = 2}}}});
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(InfoFestival::checkCurrent(7), kTorch) << "only current_list changes the map";
    pushFestivals({});
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(InfoFestival::checkCurrent(7));
    EXPECT_FALSE(InfoFestival::checkOpening(kTorch));

    InfoFestival::onQuery({.current_list = std::vector<festivalEntry>{{.actv_id = 7, .base_id = kTorch}}});
    EXPECT_EQ(changes, 2) << "loading tells nothing";
    EXPECT_EQ(InfoFestival::checkCurrent(7), kTorch);
}

TEST_F(FestivalModel, TheCampItemsEndAtTheFirstEmptyColumn) {
    patchSheet("festival", "1", "camp_item_3", "");
    // The fourth column holds an item, so a result of two shows that a gap ends the list instead
    // of being skipped.
    patchSheet("festival", "1", "camp_item_4", 890003);
    runTorch();
    EXPECT_EQ(InfoFestival::getCampItems(), (std::vector{890001, 890002}));
}

TEST_F(FestivalModel, ItemsHaveTheirSoundsAndOnlyThoseWithAMarqueeTellTheirEnd) {
    EXPECT_EQ(InfoFestival::useItemSound(890001), "firework_fizz");
    EXPECT_EQ(InfoFestival::useItemSound(890001, 2), "") << "a blank cell";
    // This sound may be either of two, so the check accepts both.
    EXPECT_THAT(InfoFestival::useItemSound(890002, 2), testing::AnyOf("rocket_boom_1", "rocket_boom_2"));
    EXPECT_EQ(InfoFestival::useItemSound(100100), "") << "no row";

    InfoFestival::useItemOver(890001);
    InfoFestival::useItemOver(890002);
    settle();
    // Two ends were reported but a single request went out: the client drops the one for 890001
    // itself.
    const auto sent = requests<proto::festival_item_use_over>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].item_id, 890002);
}

TEST_F(FestivalModel, AUseIsPaidAndRewardedByTheServerAndARefusalGoesToTheFailure) {
    runTorch(110);
    standin::grant(account(), {{890001, 10}});
    settle();
    std::vector<proto::serverReward> rewards;
    // Three of the ten granted items are used, so 7 remain, and the three uses come back as one
    // reward entry of 150.
    InfoFestival::useItem(1, 890001, 3, [&](const auto& reply) { rewards = reply.rewards; });
    settle();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].item_num, 150);
    EXPECT_EQ(standin::held(account(), 890001), 7);

    std::string refusal;
    // Place 2 of the camp belongs to 890002, so asking for 890001 there is refused and the error
    // text reaches the failure callback.
    InfoFestival::useItem(2, 890001, 1, {}, [&](const std::string& err) { refusal = err; });
    settle();
    EXPECT_EQ(refusal, "festival_not_item") << "the second camp item is another";
}

// ---- The exchange

class FestivalShop : public FestivalModel {
protected:
    // The base setup has to run first, since it logs in and sets now_, from which runTorch builds
    // the activity's times. The shop is then told which activity it sells for.
    void SetUp() override {
        FestivalModel::SetUp();
        runTorch(110);
        InfoFestival::setShopActvID(110);
    }

    // Keeps the order in which the shop shows its goods, so the tests can check sorting as well as
    // content.
    std::vector<int> shownIDs() {
        std::vector<int> ids;
        const ShopItems shown = InfoFestival::shop().getShopItems();
        for (const ShopItem& entry : std::get<std::vector<ShopItem>>(shown))
            ids.push_back(static_cast<int>(*entry->shop_id));
        return ids;
    }

    // Returns the number of list requests sent so far in the test, not those of this call. The
    // callback has to run even when no request is needed, so an unchanged number means the kept
    // list was used.
    int listed() {
        bool called = false;
        InfoFestival::shop().getShopList([&] { called = true; });
        settle();
        EXPECT_TRUE(called);
        return static_cast<int>(requests<proto::festival_shop_list>().size());
    }
};

TEST_F(FestivalShop, AListIsFetchedOncePerDayAndAgainAfterAReconnect) {
    EXPECT_TRUE(shownIDs().empty()) << "nothing before a list";
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(listed(), 1);
    setClocks(static_cast<double>(now_ + kDay));
    EXPECT_EQ(listed(), 2) << "a new day";
    InfoFestival::clearOnReconnect();
    EXPECT_EQ(listed(), 3);
}

TEST_F(FestivalShop, AFailedFetchOnANewDayLeavesYesterdaysListDue) {
    EXPECT_EQ(listed(), 1);
    setClocks(static_cast<double>(now_ + kDay));
    // The refused request counts too: 1 for the first list, 2 for the refusal, 3 for the retry. A
    // refusal does not run the callback.
    refuseNext<proto::festival_shop_list>("festival_shop_over");
    bool called = false;
    InfoFestival::shop().getShopList([&] { called = true; });
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(listed(), 3) << "the list of yesterday is fetched again, though the day has been asked";
}

TEST_F(FestivalShop, GoodsShowAvailableThenSoldOutThenOwned) {
    standin::grant(account(), {{890010, 200}, {890001, 0}});
    // Entry 2 is tied to an item the account holds, which makes it owned. Entry 3 loses its limit
    // through times = 0, so buying 5 leaves it on sale.
    patchSheet("festival_shop", "2", "item_check", 100200);
    patchSheet("festival_shop", "3", "times", 0);
    patchSheet("festival_shop", "3", "refresh_type", "");
    listed();
    for (int bought = 0; bought < 3; ++bought) InfoFestival::shop().buy(1, 1, {});
    InfoFestival::shop().buy(3, 5, {});
    settle();
    // 3 has no limit however much was bought; 1 is sold out; 2 is owned, as diamonds are held.
    EXPECT_EQ(shownIDs(), (std::vector{3, 4, 5, 1, 2}));
    const auto label = [](int id) {
        return InfoFestival::shop().getSupplyLabel(CsvParser::getCsvData("festival_shop", id));
    };
    // The labels read daily, weekly and per-activity limit; a blank refresh_type gets the
    // per-activity one, like entry 5.
    EXPECT_EQ(label(1), "每日限购");
    EXPECT_EQ(label(4), "每周限购");
    EXPECT_EQ(label(5), "活动限购");
    EXPECT_EQ(label(3), "活动限购") << "blank";

    pushFestivals({{.actv_id = 110, .base_id = 2}});
    EXPECT_TRUE(shownIDs().empty()) << "the goods of a festival that the activity no longer carries";
}

TEST_F(FestivalShop, TheCountdownFollowsTheActivityAndEndsWithIt) {
    // The countdown runs to shop_time, two days on, and not to etime, when the festival itself
    // closes.
    EXPECT_EQ(InfoFestival::shop().getShopTime(), static_cast<double>(now_ + 2 * kDay));
    EXPECT_EQ(InfoFestival::shop().getRefreshType(), std::nullopt);
    pushActivities({activity(8)}, {});
    EXPECT_EQ(InfoFestival::shop().getShopTime(), std::nullopt);
}

}
