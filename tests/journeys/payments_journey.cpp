// Paying for real money through the desktop store: diamond packs, the cards, and what the server credits.

#include "driver/game_fixture.h"
#include "engine/desktop_host.h"
#include "engine/desktop_store.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "model/paygift/info_paygift.h"
#include "proto/order.h"
#include "proto/paygift.h"
#include "proto/rebate.h"
#include "runtime/app.h"
#include "runtime/game_config.h"
#include "standin/item.h"
#include "standin/order.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "view/pay/frame_paygift.h"

#include <gmock/gmock.h>

namespace {

using engine::desktop_store::Choice;
using testing::ElementsAre;
using testing::IsEmpty;

// Both ids belong to the diamond list and stand for one offer: 101 is shown until the first
// purchase, and then 201 takes its place.
constexpr int kFirstPack = 101, kRegularPack = 201;
// The first three are shop ids of the gift shop's packs, while kPlans is an item id: holding that
// item is what makes pack 21 count as owned.
constexpr int kPotionPack = 1, kFreePack = 3, kPlansPack = 21, kPlans = 420001;

// Every test runs once per language, and GetParam() is the language code. It is a const char*, so
// the tests wrap the literal they compare it with in std::string; a bare == would compare
// addresses, not text.
class PaymentsJourney : public GameFixture, public testing::WithParamInterface<const char*> {
protected:
    // The store's server and choice are set through free functions, outside the fixture, so they
    // are set again for each test: one test leaves the choice at Cancel.
    void SetUp() override {
        GameFixture::SetUp();
        engine::desktop_store::setServer(server().web().address());
        engine::desktop_store::setChoice(Choice::Pay);
    }

    // State that must hold from the first moment in camp, such as a grant, a rebate or closed
    // payments, is set before this call. The last line drops the toasts of the entry, so that a
    // later count holds only what the test itself caused.
    void enterCamp() {
        setLanguage(GetParam());
        standInCamp();
        settle();
        takeToasts();
    }

    // Gives the path of the row, to which callers add a part such as ".bt_buy". The row is looked
    // up by id at each call, because a purchase changes what the list holds and an index kept from
    // before could point at another pack.
    std::string packRow(int id) {
        return rowWhere<Row>("frame_rmb_shop.flag_zuan_list", [id](const Row& row) { return row.id() == id; });
    }

    std::string cardRow(int id) {
        return rowWhere<Row>("frame_rmb_shop.flag_moon_list", [id](const Row& row) { return row.id() == id; });
    }

    // Settles first, so that the shot shows the screen at rest. The language in the name keeps the
    // two runs apart: "diamond_shop" gives payments_diamond_shop_cn and payments_diamond_shop_en.
    void picture(const std::string& name) {
        settle();
        shot(fmt::format("payments_{}_{}", name, GetParam()));
    }

    // Needs the camp on screen. The ASSERT ends this helper alone, so after a failure here the
    // calling test still runs on.
    void openDiamondShop() {
        tap("frame_dungeon.resource.item_100200.bt_rmb");
        settle();
        ASSERT_EQ(topPopUp(), "frame_rmb_shop");
    }
};

}

TEST_P(PaymentsJourney, ADiamondPackIsPaidShownAndTurnsToTheRegularPack) {
    enterCamp();
    // Later checks compare with this balance, so they don't depend on how many diamonds a new
    // account starts with.
    const std::int64_t diamonds = InfoItem::getNum(GameConfig::zuan_item);
    openDiamondShop();
    picture("diamond_shop");
    EXPECT_EQ(text(packRow(kFirstPack) + ".flag_cost"), GetParam() == std::string("cn") ? "6 元" : "6 CNY");
    EXPECT_TRUE(isShown(packRow(kFirstPack) + ".double"));

    // No settle between the two taps: it would let the order finish, and the second tap would no
    // longer meet one in flight.
    tap(packRow(kFirstPack) + ".bt_buy");
    tap(packRow(kFirstPack) + ".bt_buy"); // while the order is being created
    settle();
    EXPECT_THAT(takeToasts(), IsEmpty()) << "the second tap is refused silently";
    EXPECT_EQ(topPopUp(), "pop_reward");
    picture("diamond_bought");
    EXPECT_EQ(InfoItem::getNum(GameConfig::zuan_item), diamonds + 120) << "the first purchase is the double";
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(packRow(kRegularPack) + ".bt_buy")) << "the regular pack has taken its place";
    EXPECT_FALSE(isShown(packRow(kRegularPack) + ".double"));
    // Counted from the start of the test, so the second tap was turned down before it reached the
    // server.
    EXPECT_EQ(requests<proto::order_create>().size(), 1u);

    // From here the store answers a payment with a cancel. The first tap below makes an order that
    // is then cancelled, and the second runs into the guard against buying twice.
    engine::desktop_store::setChoice(Choice::Cancel);
    tap(packRow(kRegularPack) + ".bt_buy");
    settle();
    tap(packRow(kRegularPack) + ".bt_buy");
    // Takes in the toasts of both taps, so the size of 1 below also says that the cancel and the
    // refusal don't each raise one.
    const auto toasts = takeToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].starts_with(GetParam() == std::string("cn") ? "防止重复购买" : "Already on its way"))
        << toasts[0];
    EXPECT_EQ(InfoItem::getNum(GameConfig::zuan_item), diamonds + 120) << "a cancelled payment grants nothing";
}

TEST_P(PaymentsJourney, EveryPackAndCardOfTheShopLiesWholeInsideItsColumn) {
    enterCamp();
    openDiamondShop();
    for (const std::string list : {"frame_rmb_shop.flag_zuan_list", "frame_rmb_shop.flag_moon_list"}) {
        const engine::Rect column = find(list)->getScreenBox();
        const auto cells = find(list).as<ListOf<Row>>();
        ASSERT_TRUE(cells) << list;
        // With an empty list the loop below would check nothing and the test would pass.
        ASSERT_GT(cells->getItemCount(), 0) << list;
        // Paths count cells from 1, so the last cell is [getItemCount()].
        for (int index = 1; index <= cells->getItemCount(); ++index) {
            const std::string cell = fmt::format("{}[{}]", list, index);
            SCOPED_TRACE(cell);
            for (const char* part : {".bg", ".bt_buy"}) {
                const engine::Rect box = find(cell + part)->getScreenBox();
                // The intersection equals the box just when the box lies wholly inside the column.
                // With a column from x 0 to 300, a button from 290 to 320 is cut to 290 to 300 and
                // fails.
                EXPECT_EQ(column.intersection(box), box)
                    << part << " reaches out of its column " << testing::PrintToString(column);
            }
        }
    }
}

TEST_P(PaymentsJourney, TheMonthCardIsBoughtItsRewardTakenOnceAndTheSeasonCardSold) {
    enterCamp();
    openDiamondShop();
    tap(cardRow(InfoOrder::kMoonID) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mooncard");
    picture("mooncard_offer");
    EXPECT_FALSE(isShown("frame_mooncard.bt_get_reward"));
    tap("frame_mooncard.bt_buy");
    settle();
    EXPECT_EQ(topPopUp(), "frame_rmb_shop") << "the offer closes once the store has answered";
    EXPECT_TRUE(InfoOrder::inMoon());
    // Read right after the purchase, so the full 30 days are still left.
    EXPECT_EQ(InfoOrder::getMoonDayLeft(), 30);
    EXPECT_TRUE(isShown(cardRow(InfoOrder::kMoonID) + ".inmoon"));
    picture("diamond_shop_with_card");

    // The same tap that showed the offer now opens the card's page with the reward to take.
    tap(cardRow(InfoOrder::kMoonID) + ".bg");
    settle();
    picture("mooncard_active");
    tap("frame_mooncard.bt_get_reward");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_mooncard.bt_get_reward_disabled"));
    // Empties the toasts, so that the count after the tap belongs to the disabled button alone.
    takeToasts();
    tap("frame_mooncard.bt_get_reward_disabled");
    EXPECT_EQ(takeToasts().size(), 1u);
    EXPECT_EQ(requests<proto::order_moon_today>().size(), 1u) << "the second tap sends nothing";
    // Closes the month card's page, since the season card's row lies in the shop beneath it.
    tapOutside();
    settle();

    tap(cardRow(InfoOrder::kSeasonID) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_seasoncard");
    picture("seasoncard_offer");
    tap("frame_seasoncard.bt_buy");
    settle();
    EXPECT_TRUE(InfoOrder::inSeason());
    EXPECT_EQ(topPopUp(), "frame_rmb_shop");
}

TEST_P(PaymentsJourney, TheGiftShopSellsForItemsGivesFreePacksAndShowsWhatIsOwned) {
    enterCamp();
    const std::int64_t diamonds = InfoItem::getNum(GameConfig::zuan_item);
    tap("frame_dungeon.bottomUI.bt_paygift");
    settle();
    ASSERT_EQ(topPopUp(), "frame_paygift");
    picture("gift_shop");
    // Hides the fixture's packRow within this test: it searches the gift shop's list and matches
    // shopID. The list follows the chosen tab, so a pack is found only while its own tab is open.
    const auto packRow = [this](int shopID) {
        return rowWhere<InfoPaygift::Pack>("frame_paygift.flag_list",
                                           [shopID](const InfoPaygift::Pack& pack) { return pack.shopID == shopID; });
    };
    EXPECT_EQ(text(packRow(kFreePack) + ".label_free"), GetParam() == std::string("cn") ? "免费" : "Free");
    // A pack's sale ribbon stands over the card's edge, clear of the pack's picture, and inside its cell.
    ASSERT_TRUE(isShown(packRow(kPotionPack) + ".sale"));
    const engine::Rect ribbon = find(packRow(kPotionPack) + ".sale")->getScreenBox();
    const engine::Rect pack = find(packRow(kPotionPack) + ".flag_icon")->getScreenBox();
    const engine::Rect cell = find(packRow(kPotionPack))->getScreenBox();
    const engine::Rect covered = ribbon.intersection(pack);
    // Boxes that are apart on one axis are enough, so a width or a height of zero or less passes;
    // edges that just touch give 0 and pass too.
    EXPECT_TRUE(covered.width <= 0 || covered.height <= 0)
        << "the ribbon " << testing::PrintToString(ribbon) << " over the picture " << testing::PrintToString(pack);
    EXPECT_LE(ribbon.top(), cell.top() + 0.5)
        << testing::PrintToString(ribbon) << " in " << testing::PrintToString(cell);
    tap(packRow(kPotionPack) + ".bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_notice") << "a pack paid with an item asks first";
    picture("gift_question");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    // The pack costs 60 diamonds, taken from the balance read before the shop was opened.
    EXPECT_EQ(InfoItem::getNum(GameConfig::zuan_item), diamonds - 60);

    // A free pack goes through the same question as one that costs an item.
    tap(packRow(kFreePack) + ".bt_get");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();

    standin::grant(account(), {{kPlans, 1}});
    settle();
    // The tab is found by the label on its "unselected" part, so this works for a tab that is not
    // the current one.
    tap(rowShowing("frame_paygift.flag_tag_list", "unselected",
                   GetParam() == std::string("cn") ? "珍藏" : "Keepsakes") +
        ".unselected");
    settle();
    picture("gift_shop_owned");
    EXPECT_FALSE(isShown(packRow(kPlansPack) + ".bt_get")) << "an owned pack has no buy button";
    EXPECT_FALSE(isShown(packRow(kPlansPack) + ".soldout"));
    EXPECT_TRUE(isShown(packRow(kPlansPack) + ".soldout1"));

    // Back to the tab that holds the free pack; its row can't be looked up from the other one.
    tap(rowShowing("frame_paygift.flag_tag_list", "unselected",
                   GetParam() == std::string("cn") ? "超值礼包" : "Bargains") +
        ".unselected");
    settle();
    takeToasts();
    tap(packRow(kFreePack) + ".soldout"); // where its button was
    EXPECT_EQ(takeToasts().size(), 1u) << "the free pack is taken: 礼包已售罄";
}

TEST_P(PaymentsJourney, TheGiftShopAsksAgainAtAResetOneRequestAtATime) {
    enterCamp();
    proto::paygiftInfo shown = account().state<proto::paygiftInfo>();
    shown.refresh_time[1] = 1; // long past
    InfoPaygift::onQuery(shown);
    // Set before the shop opens, so that the first query it sends is the one refused.
    refuseNext<proto::paygift_query>("server_error");
    forgetRequests();
    FRAME_paygift::open();
    frames(10);
    EXPECT_EQ(requests<proto::paygift_query>().size(), 1u) << "one in flight, and none in the frame after a refusal";
    // Just past the one-second pause that follows a refusal, so there is time for one more query.
    wait(1.2);
    settle();
    EXPECT_EQ(requests<proto::paygift_query>().size(), 2u) << "a second after the refusal";
    frames(10);
    EXPECT_EQ(requests<proto::paygift_query>().size(), 2u) << "the stand-in's reply has moved the reset on";
}

TEST_P(PaymentsJourney, WelfareSellsTheDaysOffersALimitedPackAndGivesAFreeLuckyBag) {
    standin::grant(account(), {{kPlans, 1}});
    enterCamp();
    tap("frame_dungeon.mainTaskUI.bt_daily_order");
    settle();
    ASSERT_EQ(topPopUp(), "frame_welfare");
    picture("welfare_daily");
    // The limited offers' new mark stands where the other tabs' red dots stand, at the tab's top right corner, and
    // whole inside the tabs' list.
    ASSERT_TRUE(isShown("frame_welfare.flag_list[2].new"));
    // Both marks must be shown before their boxes are compared below.
    ASSERT_TRUE(isShown("frame_welfare.flag_list[3].redot"));
    const engine::Rect mark = find("frame_welfare.flag_list[2].new")->getScreenBox();
    const engine::Rect tab = find("frame_welfare.flag_list[2]")->getScreenBox();
    const engine::Rect dot = find("frame_welfare.flag_list[3].redot")->getScreenBox();
    const engine::Rect dotsTab = find("frame_welfare.flag_list[3]")->getScreenBox();
    // Each mark is measured from its own tab's corner, so the tabs' different places drop out. If
    // the dot ends 3 inside its tab's right edge, the new mark must end 2 to 4 inside its own.
    EXPECT_NEAR(mark.right() - tab.right(), dot.right() - dotsTab.right(), 1) << "the mark at x " << mark.x;
    EXPECT_NEAR(mark.top() - tab.top(), dot.top() - dotsTab.top(), 1) << "the mark at y " << mark.y;
    const engine::Rect list = find("frame_welfare.flag_list")->getScreenBox();
    EXPECT_EQ(mark.intersection(list), mark) << "the new mark cut by the list";
    EXPECT_EQ(dot.intersection(list), dot) << "the red dot cut by the list";
    ASSERT_TRUE(isShown("frame_welfare.flag_page.bt_get_disabled")) << "nothing paid today";
    takeToasts();
    tap("frame_welfare.flag_page.bt_get_disabled");
    EXPECT_EQ(takeToasts().size(), 1u);

    tap("frame_welfare.flag_page.flag_list[1].bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward") << "the day's offer is paid";
    tapOutside();
    settle();
    // The purchase also unlocks the extra reward checked next, so this order of steps matters: the
    // disabled button had to be tried before paying.
    EXPECT_TRUE(isShown("frame_welfare.flag_page.flag_list[1].soldout")) << "bought for today";
    ASSERT_TRUE(isShown("frame_welfare.flag_page.bt_get")) << "a payment today unlocks the extra reward";
    tap("frame_welfare.flag_page.bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_welfare.flag_page.already"));
    picture("welfare_daily_taken");

    tap("frame_welfare.flag_list[2].unselected");
    settle();
    picture("welfare_limited");
    const std::string times = text("frame_welfare.flag_page.flag_list[1].flag_times");
    EXPECT_EQ(times.find("[color"), std::string::npos) << "the markup of the count is drawn, not written: " << times;
    EXPECT_NE(times.find("1/1"), std::string::npos) << times;
    // Found by its name, as the row's place in the list is not fixed here. The pack is owned
    // because the plans were granted before the camp was entered.
    const std::string owned = rowShowing("frame_welfare.flag_page.flag_list", "flag_name",
                                         GetParam() == std::string("cn") ? "图纸礼包" : "Plans pack");
    EXPECT_TRUE(isShown(owned + ".soldout")) << "an owned pack is not for sale";
    EXPECT_FALSE(isShown(owned + ".bt_get"));
    EXPECT_FALSE(isShown(owned + ".timeout1"));
    tap("frame_welfare.flag_page.flag_list[1].bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();

    tap("frame_welfare.flag_list[3].unselected");
    settle();
    picture("welfare_bags");
    tap("frame_welfare.flag_page.bg_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_item_detail");
    tap("frame_item_detail.bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward") << "the free lucky bag";
    tapOutside();
    settle();
    EXPECT_FALSE(isShown("frame_welfare.flag_page.redot_1"));
}

TEST_P(PaymentsJourney, APaymentWhoseDoneIsCutOffIsRecoveredAtTheNextSetUpOnce) {
    enterCamp();
    const std::int64_t diamonds = InfoItem::getNum(GameConfig::zuan_item);
    // The store takes the money just as the line goes down, so the server's pushes reach nobody.
    engine::desktop_host::setDeferredOperation("Order", [this](const Value& order, auto answer) {
        // The line is cut before the payment is made. The other way round, the pushes could still
        // arrive and nothing would be left to recover.
        server().setReachable(false);
        engine::desktop_store::pay(order, answer);
    });
    openDiamondShop();
    tap(packRow(kFirstPack) + ".bt_buy");
    ASSERT_TRUE(waitUntil([&] { return !account().state<proto::orderLedger>().unconsumed.get().empty(); }));
    EXPECT_EQ(InfoItem::getNum(GameConfig::zuan_item), diamonds) << "no order_done came";

    // Cleared before the line returns, since the reconnection may itself bring the recovery
    // request that is counted below.
    forgetRequests();
    server().setReachable(true);
    // The connection may come back by itself or may wait for a tap on its button; either one ends
    // this wait.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() != "pop_conn" || isShown("pop_conn.conn_pb"); }));
    if (isShown("pop_conn.conn_pb")) tap("pop_conn.conn_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() != "pop_conn"; }));
    settle();
    PopManager::closeAll(); // the shop, which the player leaves
    settle();
    // Resets the scene only if no recovery was asked for yet, so the count of 1 below holds on
    // both ways back.
    if (requests<proto::order_recover>().empty()) MyApp::resetScene(); // the next set-up of the HUD
    // The rewards, and over them the names of what was credited.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_msg"; }, 20));
    picture("recovered");
    EXPECT_EQ(requests<proto::order_recover>().size(), 1u);
    EXPECT_THAT(account().state<proto::orderLedger>().unconsumed.get(), IsEmpty()) << "consumed at the store";
    EXPECT_EQ(InfoItem::getNum(GameConfig::zuan_item), diamonds + 120);
    PopManager::closeAll();
    settle();
    // A second set-up asks again, which makes two requests, but the ledger is empty by now and
    // nothing more is credited.
    MyApp::resetScene();
    settle();
    EXPECT_TRUE(topPopUp().empty()) << "recovered once";
    EXPECT_EQ(requests<proto::order_recover>().size(), 2u) << "at each set-up";
}

TEST_P(PaymentsJourney, ARebateOwedIsOfferedAtCampEntryAndClaimedOnce) {
    // Set before the camp is entered, because the offer is made at entry.
    account().state<proto::rebateOwed>().rebate_num = 5;
    enterCamp();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_notice"; }));
    picture("rebate_question");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(takeToasts().size(), 1u) << "奖励已通过邮件发送";
    EXPECT_TRUE(account().state<proto::rebateOwed>().claimed.get());
    // Sets the HUD up anew: if the game still held the 5 owed, the question would come up again
    // here.
    MyApp::resetScene();
    settle();
    EXPECT_NE(topPopUp(), "pop_notice") << "the server has pushed rebate_num 0";
    EXPECT_EQ(requests<proto::rebate_req>().size(), 1u);
}

TEST_P(PaymentsJourney, WithPaymentsSwitchedOffEveryPriceSaysSoAndATapIsRefused) {
    standin::setPayOpen(server(), false);
    enterCamp();
    openDiamondShop();
    picture("diamond_shop_closed");
    EXPECT_EQ(text(packRow(kFirstPack) + ".flag_cost"),
              GetParam() == std::string("cn") ? "暂未开放" : "Not on sale yet");
    tap(packRow(kFirstPack) + ".bt_buy");
    settle();
    EXPECT_EQ(topPopUp(), "pop_msg") << "未开启充值";
    // The tap is refused before any order is made, so the server hears nothing of it.
    EXPECT_THAT(requests<proto::order_create>(), IsEmpty());
}

// Names the runs by index: Languages/PaymentsJourney.<test>/0 is "cn" and /1 is "en".
INSTANTIATE_TEST_SUITE_P(Languages, PaymentsJourney, testing::Values("cn", "en"));
