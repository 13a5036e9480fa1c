#include "driver/game_fixture.h"
#include "engine/clock.h"
#include "engine/desktop_host.h"
#include "engine/desktop_store.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "net/connection.h"
#include "proto/order.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/time.h"
#include "standin/order.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using engine::desktop_host::callsTo;
using engine::desktop_store::Choice;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kDiamond = 100200;
// One pack under two goods: 101 is the double one for the first purchase, and 201 takes its place
// in the list afterwards.
constexpr int kFirstPack = 101, kRegularPack = 201;

class Orders : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The store reports payments to this address. Without it a payment ends as failed, which
        // one case of the failed payments uses.
        engine::desktop_store::setServer(server().web().address());
        engine::desktop_store::setChoice(Choice::Pay);
    }

    Row pack(int id) { return CsvParser::getCsvData("rmb_shop", id); }

    /// Buys and lets the store, the server and the pushes run; tells whether `onComplete` ran.
    bool buy(const Row& row, std::optional<double> interval = {}) {
        bool completed = false;
        InfoOrder::order(row, [&completed] { completed = true; }, interval);
        // Completion comes after order() has returned, so the flag is read once everything has
        // settled. It also comes for a cancelled or failed payment and therefore says nothing
        // about goods granted.
        settle();
        return completed;
    }

    proto::orderLedger& ledger() { return account().state<proto::orderLedger>(); }

    /// Lets the lost line come back, as the player does when the connection screen asks.
    void restoreLine() {
        server().setReachable(true);
        ASSERT_TRUE(waitUntil([&] { return topPopUp().empty() || isShown("pop_conn.conn_pb"); }));
        if (!topPopUp().empty()) tap("pop_conn.conn_pb");
        ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
        settle();
    }
};

TEST_F(Orders, APaidPackIsCreditedByTheServerShownAndConsumedAtTheStore) {
    logIn();
    const std::int64_t before = InfoItem::getNum(kDiamond);
    ASSERT_EQ(InfoOrder::getRmbZuanList().front().id(), kFirstPack) << "a pack never bought is the double one";

    EXPECT_TRUE(buy(pack(kFirstPack)));
    EXPECT_EQ(InfoItem::getNum(kDiamond), before + 120);
    EXPECT_EQ(topPopUp(), "pop_reward");
    // The total is kept in hundredths: the pack costs 6, so one purchase gives 600.
    EXPECT_EQ(InfoOrder::getTotalPay100(), 600);
    EXPECT_EQ(InfoOrder::getRmbZuanList().front().id(), kRegularPack) << "order_sync turned the pack to the regular";
    EXPECT_THAT(ledger().unconsumed.get(), IsEmpty()) << "order_done's purchase was consumed";
    const Value::Array orders = callsTo("Order");
    ASSERT_EQ(orders.size(), 1u);
    const Value& sent = orders.front();
    EXPECT_EQ(sent["goods_id"].text(), "zuan_101");
    EXPECT_EQ(sent["product_id"].text(), "zuan101");
    EXPECT_EQ(sent["amount"].text(), "6");
    EXPECT_EQ(sent["partyName"].text(), "无");
    EXPECT_EQ(sent["vipLevel"].text(), "0");
    EXPECT_EQ(sent["sdk_id_1"].text(), "tw.zuan.1") << "Android keeps its product id";
    Value::Array thresholds;
    for (const Value& event : callsTo("AfEvent")) {
        if (event["eventName"].text().starts_with("af_pay")) thresholds.push_back(event);
    }
    EXPECT_THAT(thresholds, ElementsAre(Value::object({{"eventName", "af_pay_6"}})));
}

/// A payment that fails, at the store or at the server that the store reports it to, is told by the store's own notice;
/// one that the player cancels is not. None grants anything, and each completes.
TEST_F(Orders, ACancelledOrFailedPaymentGrantsNothingButStillCompletes) {
    setLanguage("en");
    logIn();
    const std::int64_t before = InfoItem::getNum(kDiamond);
    struct Case {
        Choice choice;
        bool serverTakesIt;
        bool isTold;
    };
    // In the last case the player pays, but the empty address keeps the store from reporting it.
    // That has to end like a failure: a notice, completion, no goods and the lock released.
    for (const auto [choice, serverTakesIt, isTold] :
         {Case{Choice::Cancel, true, false}, Case{Choice::Fail, true, true}, Case{Choice::Pay, false, true}}) {
        SCOPED_TRACE(static_cast<int>(choice));
        engine::desktop_store::reset();
        engine::desktop_store::setChoice(choice);
        engine::desktop_store::setServer(serverTakesIt ? server().web().address() : "");
        wait(3); // past the interval of the previous attempt
        EXPECT_TRUE(buy(pack(kFirstPack)));
        EXPECT_EQ(InfoItem::getNum(kDiamond), before);
        EXPECT_EQ(InfoOrder::getTotalPay100(), 0);
        EXPECT_FALSE(InfoOrder::isRequestLocked());
        const auto notice = engine::desktop_store::lastFailureNotice();
        EXPECT_EQ(notice.has_value(), isTold);
        if (notice) EXPECT_EQ(notice->message, "The payment failed. Nothing was charged.");
    }
}

TEST_F(Orders, AStoreDialogThatCannotBeShownFailsThePaymentAndSaysWhy) {
    logIn();
    // Drawing once starts the graphics on the display that shows nothing, as in every test that has drawn before.
    pixel({0, 0});
    engine::desktop_store::setChoice(Choice::Ask);
    Value answer;
    // Calls the store past the order model, so its answer alone is tested. The answer is read
    // without waiting for a frame, because it has been given by the time pay() returns.
    engine::desktop_store::pay(Value::object({{"order_id", "77"}, {"goods_id", "zuan_101"}}),
                               [&answer](const Value& given) { answer = given; });
    EXPECT_EQ(answer["rs"].text(), "failed") << "the player cancelled nothing";
    EXPECT_EQ(answer["order_id"].text(), "77");
    EXPECT_EQ(answer["message"].text(), "the offscreen display shows no dialog");
    const std::int64_t before = InfoItem::getNum(kDiamond);
    settle();
    EXPECT_EQ(InfoItem::getNum(kDiamond), before);
}

TEST_F(Orders, ASecondTapWithinTheIntervalIsRefusedSilentlyWhileCreatingThenWithTheWait) {
    logIn();
    engine::desktop_store::setChoice(Choice::Cancel);
    takeToasts();
    const double start = engine::clock::wall();
    // The lock set by this call turns the next one away without a toast, and one order_create goes
    // out. The later refusals come from the interval of two seconds: at 1.5 s it has 0.5 s to run,
    // and at 2 s it has nothing left but still refuses.
    InfoOrder::order(pack(kFirstPack));
    InfoOrder::order(pack(kFirstPack)); // the order is being created
    settle();
    EXPECT_THAT(takeToasts(), IsEmpty());
    EXPECT_EQ(requests<proto::order_create>().size(), 1u);
    engine::clock::setWall(start + 1.5);
    InfoOrder::order(pack(kFirstPack));
    EXPECT_THAT(takeToasts(), ElementsAre("防止重复购买，请等待0.5秒"));
    engine::clock::setWall(start + 2); // exactly the interval is still refused
    InfoOrder::order(pack(kFirstPack));
    EXPECT_THAT(takeToasts(), ElementsAre("防止重复购买，请等待0秒"));
    InfoOrder::order(pack(kRegularPack)); // another goods is not held up
    settle();
    EXPECT_EQ(requests<proto::order_create>().size(), 2u);
}

TEST_F(Orders, ALongIntervalGoodsWithoutItsDoneIsRefusedOnceForAtLeastThreeSeconds) {
    logIn();
    engine::desktop_store::setChoice(Choice::Cancel);
    const Row goods = pack(kFirstPack);
    const auto tryAt = [&](double seconds) {
        // Set at the first call and kept, so the seconds of each step count from the first
        // attempt.
        static double start = engine::clock::wall();
        engine::clock::setWall(start + seconds);
        takeToasts();
        InfoOrder::order(goods, {}, InfoOrder::kLongInterval);
        settle();
        return takeToasts();
    };
    EXPECT_THAT(tryAt(0), IsEmpty());
    EXPECT_THAT(tryAt(1), ElementsAre("防止重复购买，请等待59秒")) << "within the minute";
    // The refusal at 1 s used up the mark left by the attempt at 0 s, so this one passes. Nothing
    // is tried in the minute after it, so at 124 s its mark still stands and refuses once for
    // three seconds, which are over at 127.5 s.
    EXPECT_THAT(tryAt(62), IsEmpty()) << "an attempt within the minute was the retry that the mark allows";
    EXPECT_EQ(requests<proto::order_create>().size(), 2u);
    EXPECT_THAT(tryAt(124), ElementsAre("防止重复购买，请等待3秒")) << "no order_done came for the last";
    EXPECT_THAT(tryAt(127.5), IsEmpty()) << "the wait is over";
    EXPECT_EQ(requests<proto::order_create>().size(), 3u);

    engine::desktop_store::setChoice(Choice::Pay);
    // The attempt at 127.5 s was cancelled and got no order_done, so the goods are held up once
    // more. The one at 203.5 s is paid, and 40 s later 20 of its 60 s are left.
    EXPECT_THAT(tryAt(200), ElementsAre("防止重复购买，请等待3秒"));
    EXPECT_THAT(tryAt(203.5), IsEmpty()) << "paid, and done";
    EXPECT_THAT(tryAt(243.5), ElementsAre("防止重复购买，请等待20秒")) << "after its done the whole minute holds";
}

TEST_F(Orders, TheLockIsReleasedWhenTheLineClosesBeforeTheOrdersReply) {
    logIn();
    // Leaves the order request without a reply, so the lock stays set until the line closes.
    ignoreNext<proto::order_create>();
    InfoOrder::order(pack(kFirstPack));
    settle();
    ASSERT_TRUE(InfoOrder::isRequestLocked());
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    EXPECT_FALSE(InfoOrder::isRequestLocked()) << "else no purchase could start again in this run";
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    engine::desktop_store::setChoice(Choice::Cancel);
    // Waits out the two seconds since the first attempt, which would otherwise refuse this
    // purchase. A cancelled payment completes as well, so Cancel is enough to show that the order
    // went through.
    wait(3);
    EXPECT_TRUE(buy(pack(kFirstPack))) << "a purchase goes through on the restored line";
}

TEST_F(Orders, APurchaseWhoseDoneWasLostIsRecoveredOnceAndConsumed) {
    logIn();
    // The order exists; its payment reaches the server while the player's line is down.
    ledger().open.edit().push_back({.order_id = "77", .goods_id = "zuan_101"});
    // Cuts the game connection but not the web address that the store reports to, so the payment
    // succeeds while its order_done cannot reach the player.
    server().setReachable(false);
    bool isPaid = false;
    engine::desktop_store::pay(Value::object({{"order_id", "77"}, {"goods_id", "zuan_101"}}),
                               [&isPaid](const Value& answer) { isPaid = answer["rs"].text() == "success"; });
    ASSERT_TRUE(waitUntil([&] { return isPaid; }));
    restoreLine();
    std::vector<InfoOrder::Recovered> got;
    InfoOrder::recover([&got](const InfoOrder::Recovered& recovered) { got.push_back(recovered); });
    settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_THAT(got[0].goods, ElementsAre("zuan_101"));
    EXPECT_FALSE(got[0].rewards.empty());
    EXPECT_THAT(ledger().unconsumed.get(), IsEmpty());
    // With nothing left to recover the callback still runs, with an empty list of goods, so a
    // caller can rely on it to go on.
    InfoOrder::recover([&got](const InfoOrder::Recovered& recovered) { got.push_back(recovered); });
    settle();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_THAT(got[1].goods, IsEmpty()) << "consumed once";
}

TEST_F(Orders, ARepeatedDoneChangesNoCount) {
    logIn();
    buy(pack(kFirstPack));
    // Read after the real purchase, so equal values below mean that the second order_done credited
    // nothing. The single OrderConsume comes from buy().
    const std::int64_t diamonds = InfoItem::getNum(kDiamond);
    const std::int64_t paid = InfoOrder::getTotalPay100();
    push(proto::order_done{.goods_id = "zuan_101", .order_id = "1"});
    settle();
    EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds);
    EXPECT_EQ(InfoOrder::getTotalPay100(), paid);
    EXPECT_EQ(callsTo("OrderConsume").size(), 1u) << "a done without purchase id and token consumes nothing";
}

TEST_F(Orders, WithPaymentsClosedThePriceSaysSoAndATapEndsInTheRefusal) {
    standin::setPayOpen(server(), false);
    logIn();
    EXPECT_EQ(InfoOrder::priceText(pack(kFirstPack)), "暂未开放");
    takeToasts();
    // The tap is stopped before order_create goes out. The player gets the message pop-up instead
    // of a toast, and the lock is free again.
    InfoOrder::order(pack(kFirstPack));
    settle();
    EXPECT_EQ(topPopUp(), "pop_msg");
    EXPECT_THAT(takeToasts(), IsEmpty()) << "no 生成订单失败 while payments are closed";
    EXPECT_FALSE(InfoOrder::isRequestLocked());
    EXPECT_THAT(requests<proto::order_create>(), IsEmpty());
}

TEST_F(Orders, AFirstWeekDayPackIsGrantedAndKeptAsBought) {
    logIn();
    const Row dayPack = CsvParser::getCsvData("once_order", 3601);
    const std::int64_t before = InfoItem::getNum(kDiamond);
    ASSERT_EQ(InfoOrder::getOnce(3601), 0);
    EXPECT_TRUE(buy(dayPack));
    EXPECT_EQ(InfoItem::getNum(kDiamond), before + dayPack.integer("product_num1"));
    EXPECT_GT(InfoOrder::getOnce(3601), 0);
    EXPECT_EQ(InfoOrder::getOnce(3602), 0);
}

TEST_F(Orders, PricesOneTimeBitsAndProductIds) {
    logIn();
    global.fixed_currency = "USD";
    EXPECT_EQ(InfoOrder::getCost("zuan", kFirstPack), "0.99");
    EXPECT_EQ(InfoOrder::getCost("once", 3502), "4.99");
    global.fixed_currency = "EUR"; // no such column: the server's currency
    EXPECT_EQ(InfoOrder::getCost("zuan", kFirstPack), "6");
    EXPECT_EQ(InfoOrder::getCurrencyCode(), "元") << "the code beside a price is in the player's language";

    struct Case {
        int id;
        int word;
        std::int64_t bit;
    };
    // Thirty ids share a word: the word is (id - 1) / 30 + 1 and the bit is (id - 1) % 30. Id 30
    // is thus bit 29 of word 1 and id 31 bit 0 of word 2. Each record replaces the one before, so
    // the bit of an earlier case must read 0 again.
    for (const Case c : {Case{1, 1, 1}, Case{30, 1, 1 << 29}, Case{31, 2, 1}, Case{60, 2, 1 << 29}}) {
        proto::orderInfo record;
        record.once[c.word] = c.bit;
        InfoOrder::onQuery(record);
        EXPECT_GT(InfoOrder::getOnce(c.id), 0) << c.id;
        for (const int other : {1, 30, 31, 60}) {
            if (other != c.id) EXPECT_EQ(InfoOrder::getOnce(other), 0) << c.id << " is not " << other;
        }
    }
}

TEST_F(Orders, CardDaysAndSafeReturnsPushedAtTheEndsOf64BitsReadWithinAnInt) {
    logIn();
    constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int64_t>::max();
    constexpr int kMostInt = std::numeric_limits<int>::max();
    const std::int64_t today = Time::getToday();
    // The first two rows hold the extremes. Subtracting today from the lowest value would overflow
    // 64 bits, so the days must stop at the ends of int, and the returns left stop at 0. In the
    // third row the last day itself counts, so today + 2 leaves three days.
    const struct {
        std::int64_t lastDay, used;
        int daysLeft, safeLeft;
    } cases[] = {
        {kHigh, kLow, kMostInt, kMostInt},
        {kLow, kHigh, -kMostInt - 1, 0},
        {today + 2, 1, 3, 2}, // the month card's three returns a day, one used
    };
    for (const auto& c : cases) {
        push(proto::order_sync{{.mooncard_day = c.lastDay,
                                .seasoncard_day = c.lastDay,
                                .safe_return_day = today,
                                .safe_return_used = c.used}});
        frames(2);
        EXPECT_EQ(InfoOrder::getMoonDayLeft(), c.daysLeft) << c.lastDay;
        EXPECT_EQ(InfoOrder::getSeasonDayLeft(), c.daysLeft) << c.lastDay;
        EXPECT_EQ(InfoOrder::checkMoonSafe().left, c.safeLeft) << c.used;
    }
}

}
