// The campaign hub's pages of payments: the pay-total gifts and the abyss passes, each hosted alone.

#include "driver/game_fixture.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/order/info_order.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/order.h"
#include "runtime/csv_parser.h"
#include "standin/order.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/abyss/frame_abyss_pass.h"
#include "view/pay/frame_mooncard.h"
#include "view/pay/frame_order_gift.h"

#include <gmock/gmock.h>

namespace {

using engine::desktop_store::Choice;
using testing::IsEmpty;

// The base of the suites below. Each hosts one page without the hub, so paths start with the
// page's own "iframe_" name. What the account holds is set first, then enter() logs in with it.
class PaymentsJourneyPages : public GameFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::desktop_store::setServer(server().web().address());
        engine::desktop_store::setChoice(Choice::Pay);
    }

    // The parameter is a C string; making a std::string of one side compares the text and not the
    // pointers.
    bool isCn() const { return GetParam() == std::string("cn"); }

    // Changes to the account's state that have no push of their own belong before this call. The
    // toasts of the log-in are dropped at the end, so a later takeToasts() gives just what the
    // test caused.
    void enter() {
        setLanguage(GetParam());
        logIn();
        settle();
        takeToasts();
    }

    void picture(const std::string& name) {
        settle();
        shot(fmt::format("payments_{}_{}", name, GetParam()));
    }

    /// A page alone, in the middle of the view.
    static void host(const Ref<UILayout>& page) {
        // Half of the spare width and height goes to each side, so the page's own size decides
        // where it stands.
        PopManager::open(page);
        const engine::Size view = engine::Director::viewSize();
        page->setPosition((view.width - page->width) / 2, (view.height - page->height) / 2);
    }

    // Changes the total in the middle of a test. The record is a reference into the account, so
    // the server judges later claims by the new total, and the push brings the same record to the
    // client. The amount is in hundredths: 6800 is 68.00.
    void setTotalPaid(std::int64_t hundredths) {
        proto::orderInfo& record = account().state<proto::orderInfo>();
        record.total_pay_100 = hundredths;
        push(proto::order_sync{record});
        settle();
    }
};

// ---- Both cards

using PaymentsJourneyMoonSeason = PaymentsJourneyPages;

// The suite name is an alias of the shared fixture, which lets this page have its own group of
// tests without a class of its own.
TEST_P(PaymentsJourneyMoonSeason, BothCardsAreSoldOnOnePageThatStaysOpen) {
    enter();
    host(make<FRAME_moon_season>());
    settle();
    picture("moon_season");
    EXPECT_TRUE(isShown("iframe_moon_season.flag_moon.label_not_yet"));
    EXPECT_FALSE(isShown("iframe_moon_season.flag_moon.redot"));
    tap("iframe_moon_season.flag_moon.bt_buy");
    settle();
    EXPECT_TRUE(InfoOrder::inMoon());
    // ElementsAre takes the whole list of toasts, so a second message from the same purchase would
    // fail here as well.
    EXPECT_THAT(takeToasts(), testing::ElementsAre(isCn() ? "购买成功" : "Purchase successful"));
    EXPECT_EQ(topPopUp(), "iframe_moon_season") << "a purchase leaves the page open";
    EXPECT_TRUE(isShown("iframe_moon_season.flag_moon.redot"));
    tap("iframe_moon_season.flag_moon.bt_get_reward");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("iframe_moon_season.flag_moon.bt_get_reward_disabled"));
    EXPECT_FALSE(isShown("iframe_moon_season.flag_moon.redot")) << "the dot goes with the take button";

    // The second card is bought after the first one's reward is taken, on the same page, which
    // shows that neither step closed it.
    tap("iframe_moon_season.flag_season.bt_buy");
    settle();
    EXPECT_TRUE(InfoOrder::inSeason());
    EXPECT_EQ(topPopUp(), "iframe_moon_season");
    picture("moon_season_bought");
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentsJourneyMoonSeason, testing::Values("cn", "en"));

// ---- The pay-total gifts

class PaymentsJourneyPayTotal : public PaymentsJourneyPages {
protected:
    void open() {
        host(make<FRAME_order_gift>());
        settle();
    }

    // Looking a row up can scroll the list to it, so the order of calls matters wherever the
    // scroll offset is compared. A row may be null, hence the check before its id is read.
    std::string gift(int id) {
        return rowWhere<Row>("iframe_order_gift.flag_list", [id](const Row& row) { return row && row.id() == id; });
    }

    // Reads the items themselves and scrolls nothing, which also makes it the way to ask about a
    // gift that has no row.
    bool isListed(int id) {
        const auto& items = find("iframe_order_gift.flag_list").as<ListOf<Row>>()->items();
        return std::ranges::any_of(items, [id](const Row& row) { return row && row.id() == id; });
    }
};

}

TEST_P(PaymentsJourneyPayTotal, AGiftIsClaimedOnceItsTotalIsPaidAndTheNextOfTheChainComes) {
    // 67.99, one hundredth short of the 68 that gift 2 asks for. Gift 1 asks for 6, so it alone
    // can be claimed and the count of red dots is 1.
    account().state<proto::orderInfo>().total_pay_100 = 6799;
    enter();
    open();
    picture("pay_total");
    EXPECT_EQ(text("iframe_order_gift.flag_list[1].flag_amount"), "67.99");
    EXPECT_TRUE(isListed(2)) << "its chain's gift of 6 is paid";
    EXPECT_FALSE(isListed(3)) << "listed only at 68";
    EXPECT_TRUE(isShown(gift(4) + ".bt_get_disabled")) << "a gift without a chain is always listed";
    EXPECT_EQ(InfoOrder::countRedot(), 1);

    // Requests made so far are forgotten, so the empty list below speaks for this tap alone: the
    // client answers with the missing amount and does not ask the server.
    forgetRequests();
    tap(gift(2) + ".bt_get_disabled");
    EXPECT_THAT(takeToasts(), testing::ElementsAre(isCn() ? "充值金额达到68可领取" : "Pay 68 in all to claim it"));
    EXPECT_THAT(requests<proto::order_get_gift>(), IsEmpty());

    // One refusal is lined up, and it is used by the first claim. The second claim of the same
    // gift, further down, then goes through.
    refuseNext<proto::order_get_gift>("server_error");
    tap(gift(1) + ".bt_get");
    settle();
    EXPECT_FALSE(topPopUp().starts_with("pop_reward")) << "a refusal changes nothing";
    takeToasts();
    // The page is closed and built again to show that the refusal left the gift claimable in the
    // record too, and not just on the old page.
    PopManager::closeAll();
    settle();
    open();
    EXPECT_TRUE(isShown(gift(1) + ".bt_get"));
    tap(gift(1) + ".bt_get");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    EXPECT_TRUE(showsText(isCn() ? "累计充值奖励" : "Pay-total rewards"));
    picture("pay_total_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(gift(1) + ".label_already")) << "a claimed gift keeps its row";
    EXPECT_FALSE(isShown(gift(1) + ".bt_get"));
    EXPECT_FALSE(isShown(gift(1) + ".bt_get_disabled"));
    // A claimed gift shows a label where its buttons were. The tap there must reach no hidden
    // button, so neither a request nor a toast may follow.
    forgetRequests();
    tap(gift(1) + ".label_already"); // where its buttons are
    settle();
    EXPECT_THAT(requests<proto::order_get_gift>(), IsEmpty());
    EXPECT_THAT(takeToasts(), IsEmpty());

    // Exactly 68.00: gift 2 becomes claimable and gift 3, which follows it in the chain, gets its
    // row.
    setTotalPaid(6800);
    EXPECT_TRUE(isShown(gift(2) + ".bt_get")) << "a threshold equal to the total is reached";
    EXPECT_TRUE(isListed(3));
    // The list object is held across the claim, so the same one is asked for its offset before and
    // after the push.
    const auto list = find("iframe_order_gift.flag_list").as<List>();
    gift(4); // scrolled down to it
    // Read after the scroll to gift 4, because a list still at its top would look the same whether
    // or not the redraw had reset it.
    const auto offset = list->scrollOffset;
    tap(gift(2) + ".bt_get");
    settle();
    tapOutside();
    settle();
    EXPECT_EQ(list->scrollOffset, offset) << "the claim's push redraws the list where it stood";
    EXPECT_TRUE(isShown(gift(2) + ".label_already"));
    // Gifts 1 and 2 are claimed, and at 68.00 no other gift has been reached.
    EXPECT_EQ(InfoOrder::countRedot(), 0);
    picture("pay_total_claimed");
}

// The tap goes to the picture of one reward inside the row, which opens that item's detail and
// claims nothing.
TEST_P(PaymentsJourneyPayTotal, ATapOnARewardShowsItsDetail) {
    enter();
    open();
    tap(gift(4) + ".reward[3].bg");
    settle();
    EXPECT_TRUE(topPopUp().starts_with("frame_item_detail")) << topPopUp();
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentsJourneyPayTotal, testing::Values("cn", "en"));

// Asks the model alone, with no page open. With the sheet changed, gift 1 has no row at a total of
// 68.00, yet its own 6 is paid, so it counts beside gift 2. The sheet and the account are changed
// before the log-in.
TEST_F(GameFixture, PayTotalGiftsAreCountedWhetherOrNotTheirRowsAreListed) {
    patchSheet("order_gift", "1", "unlock", 3); // listed only at 328
    account().state<proto::orderInfo>().total_pay_100 = 6800;
    logIn();
    const auto listed = InfoOrder::getGiftList();
    EXPECT_FALSE(std::ranges::any_of(listed, [](const Row& gift) { return gift.id() == 1; }));
    EXPECT_EQ(InfoOrder::countRedot(), 2) << "gifts 1 and 2";
}

// ---- The abyss passes

namespace {

class PaymentsJourneyAbyssPass : public PaymentsJourneyPages {
protected:
    // Sets the deepest level without a push, so it has to come before enter().
    void reach(int level) { account().state<proto::abyssProgress>().abyss_max_level = level; }

    // The page is made from the pass's row of the sheet; pass 1 has gifts 1 to 6, and gift 7 is
    // the first of pass 2.
    void open(int passID) {
        host(make<FRAME_abyss_pass>(CsvParser::getCsvData("abyss_pass", passID)));
        settle();
    }

    // Takes the id of the gift and not the abyss level: gift 1 stands at level 2 and gift 7 at
    // level 15. The list mixes titles, locks and levels, and get_if gives null for the first two,
    // so they are passed over.
    std::string level(int giftID) {
        return rowWhere<AbyssPassItem>("iframe_abyss_pass.flag_list", [giftID](const AbyssPassItem& item) {
            const auto* level = std::get_if<AbyssPassLevel>(&item);
            return level && level->gift.id() == giftID;
        });
    }

    // The name of the layout tells the three states of the top apart: "abyss_pass_first" before
    // the purchase, "abyss_pass_sp" after it, and "abyss_pass_nosp" when the last grand reward is
    // taken.
    std::string topLayout() { return screen("iframe_abyss_pass.top")->ui_title; }
};

}

TEST_P(PaymentsJourneyAbyssPass, ThePaidSideIsBoughtItsGrandRewardShownAndAllClaimedOnlyForThisPass) {
    // Beyond level 12, the last of pass 1, so every row of it is reached and what is still held
    // back is held back by the missing purchase.
    reach(15);
    enter();
    open(1);
    picture("abyss_pass_offer");
    EXPECT_EQ(topLayout(), "abyss_pass_first");
    EXPECT_EQ(text("iframe_abyss_pass.top.flag_rmb_cost"), isCn() ? "售价 30 元" : "Price 30 CNY");
    EXPECT_EQ(text("iframe_abyss_pass.top.flag_level"), isCn() ? "已抵达第15层" : "Reached level 15");
    EXPECT_TRUE(isShown("iframe_abyss_pass.top.bt_get_all"));
    // The mark "selected" stands for a reward that can be claimed now: the free one at once, the
    // paid one beside it after the purchase.
    EXPECT_TRUE(isShown(level(1) + ".free[1].selected"));
    EXPECT_FALSE(isShown(level(1) + ".pay[1].selected")) << "not bought";

    forgetRequests();
    // Before the purchase this tap opens the item's detail and sends nothing. The same tap is made
    // again after bt_pay, where it claims.
    tap(level(1) + ".pay[1]");
    settle();
    EXPECT_TRUE(topPopUp().starts_with("frame_item_detail")) << "before the purchase a paid reward shows its detail";
    EXPECT_THAT(requests<proto::abyss_pass_get_reward>(), IsEmpty());
    tapOutside();
    settle();

    // Used up by the first tap on the free reward. The second tap, with nothing else changed, must
    // succeed, so a refusal may not leave the reward marked as taken.
    refuseNext<proto::abyss_pass_get_reward>("server_error");
    tap(level(1) + ".free[1]");
    settle();
    EXPECT_EQ(topPopUp(), "iframe_abyss_pass") << "a refused claim opens nothing";
    takeToasts();
    tap(level(1) + ".free[1]");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    EXPECT_TRUE(showsText(isCn() ? "悬赏奖励" : "Bounty rewards"));
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(level(1) + ".free[1].already"));

    tap("iframe_abyss_pass.top.bt_pay");
    settle();
    EXPECT_TRUE(InfoAbyssPass::isPaid(1));
    EXPECT_EQ(topLayout(), "abyss_pass_sp") << "the push of the purchase builds the top again";
    EXPECT_EQ(text("iframe_abyss_pass.top.label_pay"), isCn() ? "第12层的高级大奖" : "The grand reward of level 12");
    picture("abyss_pass_bought");
    tap(level(1) + ".pay[1]");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp() << "the same tap now claims";
    EXPECT_TRUE(showsText(isCn() ? "高级悬赏奖励" : "Premium bounty rewards"));
    tapOutside();
    settle();

    // Level 1 was claimed by hand on both sides, so this takes the rest of the pass. Level 12 is
    // in it, which is why the top changes to its last layout.
    tap("iframe_abyss_pass.top.bt_get_all");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    tapOutside();
    settle();
    EXPECT_EQ(topLayout(), "abyss_pass_nosp") << "the last grand reward is claimed";
    EXPECT_FALSE(isShown("iframe_abyss_pass.top.bt_get_all"));
    EXPECT_EQ(InfoAbyssPass::countRedot(1), 0);
    // Gift 7 is the first row of pass 2, and level 15 has reached it. Its free side is still
    // unclaimed and is the one red dot that pass 2 keeps.
    EXPECT_EQ(InfoAbyssPass::getRecord(7, false), 0) << "claim all leaves the other pass alone";
    EXPECT_EQ(InfoAbyssPass::countRedot(2), 1);
    picture("abyss_pass_claimed");
}

TEST_P(PaymentsJourneyAbyssPass, LevelsNotReachedAreLockedAndWithPaymentsOffThePriceSaysSo) {
    // Set before the log-in, so the client meets a server that sells nothing from the start.
    standin::setPayOpen(server(), false);
    reach(15);
    enter();
    open(2);
    picture("abyss_pass_locked");
    // Gift 7 stands at level 15, equal to the deepest reached, and is open. Gift 8 comes after it
    // and is still locked, so the two rows show both sides of the limit.
    EXPECT_TRUE(isShown(level(7) + ".free[1].selected")) << "level 15 equals the deepest reached";
    EXPECT_FALSE(isShown(level(7) + ".locker"));
    EXPECT_TRUE(isShown(level(8) + ".locker"));
    EXPECT_FALSE(isShown(level(8) + ".free[1].selected"));
    EXPECT_EQ(text("iframe_abyss_pass.top.flag_rmb_cost"), isCn() ? "暂未开放" : "Not on sale yet");
    tap("iframe_abyss_pass.top.bt_pay");
    settle();
    EXPECT_EQ(topPopUp(), "pop_msg") << "a greyed button still leads to the notice";
    // No request has been forgotten in this test, so the empty list covers everything since the
    // log-in.
    EXPECT_THAT(requests<proto::order_create>(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentsJourneyAbyssPass, testing::Values("cn", "en"));

// ---- Where the track stands at first

namespace {

struct TrackCase {
    // Also the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int deepest;
    std::vector<int> claimedFree;  ///< rows of the first pass
    std::vector<std::string> rows; ///< "T" title, "L" lock, else the level
    // Whether the list stands away from its top after the first build.
    bool scrolls;
};

// The track is the same in both languages, so this suite varies the claims in place of the
// language.
class AbyssPassTrack : public GameFixture, public testing::WithParamInterface<TrackCase> {};

}

TEST_P(AbyssPassTrack, TheFirstBuildLocksAndScrollsAsTheClaimsStand) {
    const TrackCase& track = GetParam();
    account().state<proto::abyssProgress>().abyss_max_level = track.deepest;
    auto& pass = account().state<proto::abyssPassInfo>();
    // The free claims of pass 1 are one bit for each gift, with gift n at bit n - 1: gifts 1 and 2
    // give 1 | 2 = 3, and all six give 63.
    for (const int id : track.claimedFree) pass.free_record[1] = pass.free_record[1].get() | (1 << (id - 1));
    logIn();
    PopManager::open(make<FRAME_abyss_pass>(CsvParser::getCsvData("abyss_pass", 1)));
    settle();
    const auto list = find("iframe_abyss_pass.flag_list").as<ListOf<AbyssPassItem>>();
    // The mixed list is written down as short texts, so that one comparison checks the order of
    // the rows, the place of the lock and the levels together.
    std::vector<std::string> rows;
    for (const AbyssPassItem& item : list->items()) {
        if (std::holds_alternative<AbyssPassTitle>(item)) rows.emplace_back("T");
        if (std::holds_alternative<AbyssPassLock>(item)) rows.emplace_back("L");
        if (const auto* level = std::get_if<AbyssPassLevel>(&item))
            rows.push_back(std::to_string(level->gift.integer("abyss_level")));
    }
    EXPECT_EQ(rows, track.rows);
    // A list without an offset, or with one at its minimum, counts as not scrolled.
    EXPECT_EQ(list->scrollOffset && !list->isMin(), track.scrolls);
}

// With level 4 as the deepest, the lock stands between 4 and 6; with nothing or everything reached
// there is no lock. The list scrolls in the one case where all reached rows are claimed and locked
// ones follow. Where a reached row can still be claimed, or the whole pass is finished, it stays
// at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbyssPassTrack,
    testing::Values(TrackCase{"NothingReached", 1, {}, {"T", "2", "4", "6", "8", "10", "12"}, false},
                    TrackCase{"TheFirstToClaimIsAtTheTop", 4, {}, {"T", "2", "4", "L", "6", "8", "10", "12"}, false},
                    TrackCase{"AllReachedClaimed", 4, {1, 2}, {"T", "2", "4", "L", "6", "8", "10", "12"}, true},
                    TrackCase{
                        "EverythingClaimed", 12, {1, 2, 3, 4, 5, 6}, {"T", "2", "4", "6", "8", "10", "12"}, false}),
    [](const auto& info) { return std::string(info.param.name); });
