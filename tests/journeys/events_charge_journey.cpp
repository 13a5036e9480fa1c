// A top-up event: what is paid in the store while it runs adds up, a gift is claimed once the total reaches it, and
// after its end the camp claims what was earned and left.

#include "driver/game_fixture.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "model/charge/info_charge.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "proto/charge.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/actv/frame_actv.h"

#include <gmock/gmock.h>

namespace {

constexpr int kTopUp = 802;
constexpr std::int64_t kHour = 3600;
constexpr int kFirstPack = 101, kRegularPack = 201;
constexpr const char* kPage = "frame_actv.FRAME_charge_gift";

class EventsJourneyCharge : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base SetUp() comes first because the store needs the address of a server that is
        // already there. The store then answers each purchase as paid.
        serverOptions.liveEvents = true;
        engine::desktop_store::setServer(server().web().address());
        engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    }

    // Moves both clocks. If the server's alone moved, the client would go on treating the event as
    // running.
    void pass(std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        Time::setServerTime(server().now(), Time::getTimezoneOffset());
    }

    /// Pays a pack of the diamond shop from the resource strip.
    void buy(int pack) {
        tap("frame_dungeon.resource.item_100200.bt_rmb");
        // A failed assertion here ends this helper but not the test that called it.
        settle();
        ASSERT_EQ(topPopUp(), "frame_rmb_shop");
        tap(rowWhere<Row>("frame_rmb_shop.flag_zuan_list", [pack](const Row& row) { return row.id() == pack; }) +
            ".bt_buy");
        settle();
        if (topPopUp() == "pop_reward") tapOutside();
        settle();
        // Closes the shop, so that the next tap finds the camp's own buttons again.
        tapOutside();
        settle();
    }

    void openGifts() {
        tap("frame_dungeon.mainTaskUI.bt_actv");
        settle();
        ASSERT_EQ(topPopUp(), "frame_actv");
        tap(rowWhere<ActvTab>("frame_actv.flag_tag_list",
                              [](const ActvTab& tab) {
                                  // Both the event's id and its type must match, so a tab of
                                  // another type is not taken by mistake.
                                  return tab.data.actv_id == kTopUp && tab.type == GameConfig::ACTV_TYPE::charge;
                              }) +
            ".unselected");
        settle();
        ASSERT_TRUE(isShown(kPage));
    }
};

TEST_F(EventsJourneyCharge, WhatIsPaidEarnsGiftsAndTheCampClaimsTheRestAfterTheEnd) {
    standInCamp();
    settle();
    EXPECT_EQ(InfoCharge::getTotalPay100(kTopUp), 0);
    buy(kFirstPack);
    // Payments are counted in hundredths: 600 here is the 6 shown on the page.
    EXPECT_EQ(InfoCharge::getTotalPay100(kTopUp), 600);
    EXPECT_EQ(InfoCharge::countRedot(kTopUp), 1);

    openGifts();
    // The first row holds the total, so gift 1 is in row 2 and gift 2 in row 3. With 6 paid, gift
    // 1 can be claimed, while gift 2 needs 10.
    EXPECT_EQ(text(std::string(kPage) + ".flag_list[1].flag_amount"), "活动期间已充值：6");
    EXPECT_TRUE(isShown(std::string(kPage) + ".flag_list[2].bt_get"));
    EXPECT_TRUE(isShown(std::string(kPage) + ".flag_list[3].bt_get_disabled"));
    shot("charge_paid");
    tap(std::string(kPage) + ".flag_list[3].bt_get_disabled");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("充值金额达到10可领取"));
    tap(std::string(kPage) + ".flag_list[2].bt_get");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(std::string(kPage) + ".flag_list[2].label_already"));
    EXPECT_EQ(InfoCharge::countRedot(kTopUp), 0);
    tapOutside();
    settle();

    buy(kRegularPack);
    // The second pack adds another 600, and 1200 passes the 1000 that gift 2 asks for.
    EXPECT_EQ(InfoCharge::getTotalPay100(kTopUp), 1200);
    EXPECT_EQ(InfoCharge::countRedot(kTopUp), 1) << "the second gift is earned, and left";

    // While it runs, a camp entry claims nothing by itself.
    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    EXPECT_TRUE(requests<proto::charge_gift_recover>().empty());

    // A day after its end, within its exchange time.
    pass(4 * 24 * kHour);
    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    const auto recovered = requests<proto::charge_gift_recover>();
    ASSERT_EQ(recovered.size(), 1U);
    EXPECT_EQ(recovered[0].actv_id, kTopUp);
    // Gift 1 was claimed by hand on the page, so the camp asks for gift 2 alone.
    EXPECT_THAT(*recovered[0].index_arr, testing::ElementsAre(2));
    EXPECT_NE(InfoCharge::getRecord(kTopUp, 2), 0) << "the push marks it claimed";
    EXPECT_TRUE(InfoCharge::getList(kTopUp).empty()) << "past its end the page lists no gift";
}

TEST_F(EventsJourneyCharge, TheGiftsReadInEnglish) {
    setLanguage("en");
    standInCamp();
    settle();
    // Paying first puts the total and a claimable gift on the page, so their texts are checked for
    // leftover Chinese too.
    buy(kFirstPack);
    openGifts();
    EXPECT_TRUE(showsNoChinese());
    shot("charge_paid_en");
}

}
