// The campaign hub's tabs of payments played from the camp's campaign button: a pay-total gift claimed and its red
// dots gone, and an abyss pass bought and claimed in full, whose tab stays until the hub opens again.

#include "driver/game_fixture.h"
#include "engine/desktop_store.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/order/info_order.h"
#include "proto/dungeon.h"
#include "proto/order.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/abyss/frame_abyss_pass.h"
#include "view/actv/frame_campaign.h"

#include <gmock/gmock.h>

namespace {

// The parameter is the language code, which picks the texts that tabs are found by and ends each
// picture's name.
class PaymentsJourneyHub : public GameFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Both settings must stand before a purchase: the store needs this test's own server, and
        // with Choice::Pay a tap on the buy button ends in a finished payment, with no step of its
        // own in the test.
        engine::desktop_store::setServer(server().web().address());
        engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    }

    void openHub() {
        tap("frame_dungeon.mainTaskUI.bt_campaign");
        settle();
        ASSERT_EQ(topPopUp(), "frame_campaign");
    }

    // Gives the row's path, to which callers add a part such as ".redot". The row is looked up
    // again on each call, since a push can relabel the tabs.
    std::string tab(const std::string& label) {
        return rowWhere<CampaignTab>("frame_campaign.flag_list_label",
                                     [&label](const CampaignTab& tab) { return tab.label == label; });
    }

    void choose(const std::string& label) {
        tap(tab(label) + ".unselected");
        settle();
    }

    // Counts by the class of the page and not by the label, so both abyss passes count although
    // they are two tabs.
    int tabsOf(const std::string& uiClass) {
        const auto& tabs = screen("frame_campaign").as<FRAME_campaign>()->tabs();
        return static_cast<int>(std::ranges::count(tabs, uiClass, &CampaignTab::uiClass));
    }

    void picture(const std::string& name) {
        settle();
        shot(fmt::format("payments_hub_{}_{}", name, GetParam()));
    }

    bool isCn() const { return GetParam() == std::string("cn"); }
};

}

TEST_P(PaymentsJourneyHub, AGiftAndAPassAreClaimedThroughTheirTabsAndTheirRedDotsGo) {
    // The total is in hundredths: 600 is 6.00, just enough for gift 1. Level 15 covers the first
    // pass, which ends at level 12, and reaches the first row of the second, so that the second
    // still has something to claim at the end.
    account().state<proto::orderInfo>().total_pay_100 = 600;
    account().state<proto::abyssProgress>().abyss_max_level = 15;
    setLanguage(GetParam());
    standInCamp();
    settle();
    takeToasts();
    EXPECT_TRUE(isShown("frame_dungeon.mainTaskUI.redot_campaign"));
    openHub();
    const std::string payTotal = isCn() ? "累计充值" : "Pay-total gifts";
    const std::string pass = isCn() ? "深渊通行证" : "Abyss pass";
    EXPECT_TRUE(isShown(tab(payTotal) + ".redot"));

    choose(payTotal);
    picture("pay_total");
    const std::string gift =
        rowWhere<Row>("frame_campaign.FRAME_order_gift.flag_list", [](const Row& row) { return row && row.id() == 1; });
    tap(gift + ".bt_get");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    // The reward pop-up lies over the hub and has to go before the tabs can be used again.
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(gift + ".label_already"));
    EXPECT_FALSE(isShown(tab(payTotal) + ".redot")) << "the order's push relabels the tabs";

    choose(pass);
    picture("abyss_pass");
    tap("frame_campaign.FRAME_abyss_pass.top.bt_pay");
    settle();
    // An ASSERT, because claiming all can use up the pass only when its paid side is bought too.
    ASSERT_TRUE(InfoAbyssPass::isPaid(1));
    tap("frame_campaign.FRAME_abyss_pass.top.bt_get_all");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    tapOutside();
    settle();
    EXPECT_FALSE(isShown(tab(pass) + ".redot"));
    EXPECT_EQ(screen("frame_campaign.FRAME_abyss_pass.top")->ui_title, "abyss_pass_nosp");
    EXPECT_EQ(tabsOf("FRAME_abyss_pass"), 2) << "a pass with nothing left keeps its tab while the hub is open";
    picture("abyss_pass_claimed");

    // A hub that stays open keeps its list of tabs, so it takes a new one to see the finished pass
    // left out: the count falls from 2 to 1.
    PopManager::closeAll();
    settle();
    openHub();
    EXPECT_EQ(tabsOf("FRAME_abyss_pass"), 1) << "the second pass alone is left";
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentsJourneyHub, testing::Values("cn", "en"));
