// The stand-in's event sign-ins, wheels and top-up gifts: what each request refuses, and what it pays.

#include "driver/server_fixture.h"
#include "proto/actv.h"
#include "proto/charge.h"
#include "proto/records/actv.h"
#include "standin/actv_kinds.h"
#include "standin/frame/server.h"
#include "standin/frame/web_server.h"
#include "standin/item.h"

#include <fmt/format.h>

namespace {

// Each test acts as one robot client: it sends requests through `ask` and compares the error text,
// where an empty text means that the request was accepted. Between requests a test changes what
// the account holds with `grant` and `pay`, edits its stored state, or moves the server's clock
// forward. The steps build on each other, so their order within a test matters.
constexpr std::int64_t kDay = 86400;
constexpr int kSpring = 801, kTopUp = 802;
constexpr int kToken = 870001, kMakeUpCard = 870002, kDiamonds = 100200;

class StandInEvents : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Set before this fixture first calls `server()` on the next line; keep that order.
        serverOptions.liveEvents = true;
        client_ = &server().addRobot(server().createAccount("visitor"));
    }

    standin::Account& account() { return *client_->account(); }

    // Asks as the robot and keeps only the error, so an expected "" means success. The request
    // still takes effect, so asking twice is not the same as asking once.
    template <class Request>
    std::string refusal(const Request& request) {
        return server().ask(*client_, request).err.get();
    }

    // Points at the client that `addRobot` returned and does not own it. It is null until `SetUp`
    // has run, and `account()` and `refusal()` follow it unchecked.
    standin::Client* client_ = nullptr;
};

TEST_F(StandInEvents, ASignInPaysSignedDaysOnceAndMissedOnesForTheirCard) {
    // The fair begins at 05:00 of the schedule's first day; the clock stands at noon of it.
    const auto claim = [](std::int64_t day, int recover) {
        // `recover` 0 claims a day that was signed, 1 makes up a missed day for a card.
        return proto::actv_record_get_reward{.day = day, .actv_id = kSpring, .is_recover = recover};
    };
    EXPECT_EQ(refusal(claim(1, 0)), "actv_record_not_due") << "not signed yet";
    EXPECT_EQ(refusal(proto::actv_record_sign{}), "");
    EXPECT_EQ(refusal(claim(1, 0)), "");
    EXPECT_EQ(refusal(claim(1, 0)), "actv_record_claimed");
    EXPECT_EQ(refusal(claim(2, 1)), "actv_record_not_due") << "a day to come";

    // Noon of day 1 becomes noon of day 3: day 2 has passed unsigned, and day 3 is not signed yet.
    server().setTime(server().now() + 2 * kDay);
    EXPECT_EQ(refusal(claim(2, 0)), "actv_record_not_due") << "missed, not signed";
    // Checks only that there is some refusal, not which text it has.
    EXPECT_NE(refusal(claim(2, 1)), "") << "no card to pay with";
    standin::grant(account(), {{kMakeUpCard, 1}});
    // Counted just before the claim, so that the 20 diamonds found below can only be the reward of
    // day 2.
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    EXPECT_EQ(refusal(claim(2, 1)), "");
    EXPECT_EQ(standin::held(account(), kMakeUpCard), 0);
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 20);
    EXPECT_EQ(refusal(proto::actv_record_sign{}), "");
    // With a second card in hand, the refusal of the next claim cannot come from a missing card.
    standin::grant(account(), {{kMakeUpCard, 1}});
    EXPECT_EQ(refusal(claim(3, 1)), "actv_record_not_due") << "a signed day is claimed, not made up";
    EXPECT_EQ(refusal(claim(3, 0)), "");
}

TEST_F(StandInEvents, ASignInsPictureIsOneThatTheWebSideServesNow) {
    const auto picture = [this] {
        const auto reply = server().ask(*client_, proto::actv_record_query{});
        return reply.list->empty() ? std::string() : *reply.list->front().pic;
    };
    const std::string address = fmt::format("http://127.0.0.1:{}/actv/spring_sign.png", server().web().port());
    // An assertion that ends the test: an empty list makes `picture()` return an empty text, and
    // the lines below would then go on to call `front()` on the stored list.
    ASSERT_EQ(picture(), fmt::format("cn:{}|en:{}", address, address));
    // As an earlier run kept it, whose web side listened elsewhere.
    account().state<proto::actvRecordState>().list.edit().front().pic =
        "cn:http://127.0.0.1:1/actv/spring_sign.png|en:http://127.0.0.1:1/actv/spring_sign.png";
    // The stored record now names port 1, yet the answer must carry the port of the running web
    // side.
    EXPECT_EQ(picture(), fmt::format("cn:{}|en:{}", address, address));
}

TEST_F(StandInEvents, AWheelRollsOnlyWhatItCanPayAndGoesOnOnlyAfterTheGrandPrize) {
    // Pays away every diamond held, so that neither tokens nor diamonds can cover the first roll.
    standin::pay(account(), {{kDiamonds, standin::held(account(), kDiamonds)}});
    EXPECT_EQ(refusal(proto::actv_turntable_roll{.actv_id = kSpring}), "item_not_enough");
    EXPECT_EQ(refusal(proto::actv_turntable_reset{.actv_id = kSpring}), "turntable_not_done");
    // These tokens must last for the eight rolls of the loop and for the one after the reset, as
    // no more are granted.
    standin::grant(account(), {{kToken, 20}});
    std::int64_t drawn = 0;
    for (int roll = 0; roll < 8; ++roll) {
        const auto reply = server().ask(*client_, proto::actv_turntable_roll{.actv_id = kSpring});
        ASSERT_FALSE(reply.err.has());
        // Cells count from 1 and each has its bit in `drawn`: cell 3 sets bit 2, value 4. A cell
        // drawn again would find its bit already set.
        EXPECT_EQ(drawn & (std::int64_t{1} << (reply.cell - 1)), 0) << "each reward once";
        drawn |= std::int64_t{1} << (reply.cell - 1);
    }
    EXPECT_EQ(drawn, 0xff);
    EXPECT_EQ(refusal(proto::actv_turntable_roll{.actv_id = kSpring}), "turntable_empty");
    EXPECT_EQ(refusal(proto::actv_turntable_reset{.actv_id = kSpring}), "");
    EXPECT_EQ(refusal(proto::actv_turntable_roll{.actv_id = kSpring}), "");
}

TEST_F(StandInEvents, TopUpGiftsAreRecoveredOnlyAfterTheEndAndOnlyWhenEarned) {
    // The reply is not used. The query goes first because the next line takes the account's first
    // charge record, and `at(0)` throws on an empty list.
    server().ask(*client_, proto::charge_query{});
    auto& record = account().state<proto::chargeState>().list.edit().at(0);
    // Enough for gifts 1 and 2 but not for gift 3, as the requests below show.
    record.total_pay_100 = 1000;
    const auto recover = [](std::vector<std::int64_t> positions) {
        return proto::charge_gift_recover{.actv_id = kTopUp, .index_arr = std::move(positions)};
    };
    EXPECT_EQ(refusal(recover({1})), "actv_closed") << "while it runs";
    EXPECT_EQ(refusal(proto::charge_get_gift{.actv_id = kTopUp, .index = 3}), "charge_not_paid");
    EXPECT_EQ(refusal(proto::charge_get_gift{.actv_id = kTopUp, .index = 1}), "");
    EXPECT_EQ(refusal(proto::charge_get_gift{.actv_id = kTopUp, .index = 1}), "charge_claimed");

    // Four days on, the event is over but its gifts can still be recovered; three days more end
    // that as well.
    server().setTime(server().now() + 4 * kDay);
    EXPECT_EQ(refusal(proto::charge_get_gift{.actv_id = kTopUp, .index = 2}), "actv_closed")
        << "by hand only while it runs";
    EXPECT_EQ(refusal(recover({2, 3})), "charge_not_paid") << "the third is not earned";
    // `gift_record` has a bit for each gift: gift 1 gives 1, and gift 2 adds 2 to make 3. A 1 here
    // shows that the refused request did not hand out gift 2, though that one was earned.
    EXPECT_EQ(account().state<proto::chargeState>().list->at(0).gift_record, 1) << "a refusal gives nothing";
    EXPECT_EQ(refusal(recover({2})), "");
    EXPECT_EQ(account().state<proto::chargeState>().list->at(0).gift_record, 3);
    server().setTime(server().now() + 3 * kDay);
    EXPECT_EQ(refusal(recover({3})), "actv_closed") << "past its exchange time";
}

}
