#include "driver/game_fixture.h"
#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "model/reclaim/info_reclaim.h"
#include "model/sigil/info_sigil.h"
#include "proto/reclaim.h"
#include "standin/equip.h"
#include "standin/item.h"
#include "standin/reclaim.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using Entry = InfoReclaim::Entry;

namespace {

constexpr int kKeeper = 10014;
constexpr int kDiamond = 100200;
constexpr const char* kList = "frame_reclaim.flag_list";

class ReclaimJourney : public GameFixture {
protected:
    /// At the counter, with the list that a new account starts with: a level 8 sword at 0 (6 x 1.7 = 10.2, so 11),
    /// a card at 1 (6), a sigil at 2 (4 x 1.25 = 5) and a level 3 armour of quality 2 at 3 (8 x 1.2 x 2 = 19.2, so 20).
    void walkUp() {
        standInCamp();
        walkUpTo(kKeeper);
    }

    void openCounter() {
        tap("frame_dungeon.nav_reclaim.button_1");
        settle();
    }

    // Finds the row by its entry's index, not by its place on screen: the list runs from the
    // highest index down, so with four entries index 3 is shown first. The path is only good until
    // the next purchase renumbers the entries.
    std::string rowOfIndex(int index) {
        return rowWhere<Entry>(kList, [index](const Entry& entry) { return entry.index == index; });
    }

    // Gives the indexes in display order, so a comparison checks both what is left and how it is
    // sorted.
    std::vector<int> shownIndexes() {
        std::vector<int> indexes;
        for (const Entry& entry : find(kList).as<ListOf<Entry>>()->items()) indexes.push_back(entry.index);
        return indexes;
    }

    // Taps buy and confirms the question. A failed ASSERT here ends only this helper, and the
    // calling test runs on.
    void buyRow(const std::string& row) {
        tap(row + ".bt_buy");
        settle();
        ASSERT_EQ(topPopUp(), "pop_notice");
        tap("pop_notice.confirm_pb_1");
        settle();
    }

    // Closes whichever pop-up is on top: after a successful buy that is the reward, with the
    // counter still open beneath it.
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }
};

TEST_F(ReclaimJourney, EachKindIsBoughtBackAtItsPriceAndTheRestMoveDown) {
    standin::grant(account(), {{kDiamond, 100}});
    walkUp();
    // Each pass cancels its purchase and closes the counter, so both languages see the same four
    // entries. English comes last because the texts expected further down are English.
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        openCounter();
        shot(fmt::format("reclaim_list_{}", lang));
        EXPECT_EQ(text(rowOfIndex(0) + ".flag_zuan"), "11") << "10.2 is rounded up";
        EXPECT_EQ(text(rowOfIndex(1) + ".flag_zuan"), "6");
        EXPECT_EQ(text(rowOfIndex(2) + ".flag_zuan"), "5");
        EXPECT_EQ(text(rowOfIndex(3) + ".flag_zuan"), "20");
        tap(rowOfIndex(0) + ".flag_icon");
        settle();
        EXPECT_NE(topPopUp(), "frame_reclaim") << "the slot opens the piece's detail";
        shot(fmt::format("reclaim_detail_{}", lang));
        closeTop();
        tap(rowOfIndex(2) + ".bt_buy");
        settle();
        EXPECT_TRUE(showsText(lang == std::string("cn") ? "钻石x5" : "Diamonds x5"));
        shot(fmt::format("reclaim_ask_{}", lang));
        tapText(lang == std::string("cn") ? "取消" : "Cancel");
        settle();
        EXPECT_EQ(topPopUp(), "frame_reclaim");
        closeTop();
    }

    const auto diamonds = InfoItem::getNum(kDiamond);
    const auto sigils = InfoSigil::getWareList().size();
    openCounter();
    buyRow(rowOfIndex(2));
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("Sigils recovered"));
    shot("reclaim_bought_en");
    closeTop();
    EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds - 5);
    EXPECT_EQ(InfoSigil::getWareList().size(), sigils + 1) << "the push came before the reply";
    EXPECT_THAT(shownIndexes(), ElementsAre(2, 1, 0)) << "the armour at 3 took the sigil's place";

    const auto cards = InfoCard::getAllList().size();
    buyRow(rowOfIndex(1));
    closeTop();
    EXPECT_EQ(InfoCard::getAllList().size(), cards + 1);
    EXPECT_THAT(shownIndexes(), ElementsAre(1, 0));
    // By now the sword is at 0 and the armour at 1. Buying the sword for 11 moves the armour to 0,
    // so the same call then buys the armour for 20.
    buyRow(rowOfIndex(0));
    closeTop();
    buyRow(rowOfIndex(0));
    closeTop();
    EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds - 5 - 6 - 11 - 20);
    EXPECT_EQ(topPopUp(), "frame_reclaim") << "the last one bought leaves the counter open";
    EXPECT_TRUE(showsText("Nothing here yet"));
    closeTop();

    // An emptied list keeps an open counter open, but a fresh tap on the button shows a message
    // instead of opening it.
    tap("frame_dungeon.nav_reclaim.button_1");
    settle();
    EXPECT_NE(topPopUp(), "frame_reclaim");
    EXPECT_TRUE(showsText("Nothing lost has turned up here"));
    shot("reclaim_empty_en");
}

// The exact product is 24, but binary fractions can land just over it, and plain rounding up would
// then give 25.
TEST_F(ReclaimJourney, AWholePriceIsNotRoundedUpByOne) {
    proto::equipInfo sword;
    sword.base_id = 211001;
    sword.level = 7;
    sword.quality = 3;
    EXPECT_EQ(InfoReclaim::getPrice(sword), (ItemCount{kDiamond, 24}))
        << "6 x 1.6 x 2.5, which the sum puts a hair above";
}

TEST_F(ReclaimJourney, ARefusedBuyLeavesTheListAndOnlyOneBuyIsOnItsWay) {
    // Takes every diamond the account holds, so that even the cheapest entry is out of reach.
    standin::pay(account(), {{kDiamond, standin::held(account(), kDiamond)}});
    setLanguage("en");
    walkUp();
    openCounter();
    const std::string sigil = rowOfIndex(2);
    forgetRequests();
    buyRow(sigil);
    EXPECT_EQ(requests<proto::reclaim_buy>().size(), 1U) << "the client does not count diamonds";
    EXPECT_EQ(takeToasts().size(), 1U);
    EXPECT_EQ(topPopUp(), "frame_reclaim");
    EXPECT_THAT(shownIndexes(), ElementsAre(3, 2, 1, 0));

    standin::grant(account(), {{kDiamond, 100}});
    settle();
    forgetRequests();
    // Holds back the answer to the next buy. Only a few frames pass between the confirmation and
    // the second tap, so that tap comes while the first buy is still pending.
    answerLater<proto::reclaim_buy>(1);
    tap(rowOfIndex(2) + ".bt_buy");
    settle();
    tap("pop_notice.confirm_pb_1");
    frames(2);
    tap(rowOfIndex(3) + ".bt_buy");
    frames(2);
    EXPECT_NE(topPopUp(), "pop_notice") << "a buy tap does nothing while one is on its way";
    settle();
    closeTop();
    EXPECT_EQ(requests<proto::reclaim_buy>().size(), 1U);
    EXPECT_THAT(shownIndexes(), ElementsAre(2, 1, 0));
}

TEST_F(ReclaimJourney, ABuyOfAnEntryThatMovedOrOfAStalePriceIsRefusedAndChargesNothing) {
    standin::grant(account(), {{kDiamond, 100}});
    logIn();
    const auto diamonds = InfoItem::getNum(kDiamond);
    // With entries at 0 to 3, index 4 is one past the end and -1 lies before the start; the last
    // case names a real entry at one diamond too few.
    struct Case {
        int index;
        int price;
        const char* err;
    };
    // The card at 1 costs 6.
    for (const Case& buy :
         {Case{4, 6, "reclaim_gone"}, Case{-1, 6, "reclaim_gone"}, Case{1, 5, "reclaim_price_moved"}}) {
        SCOPED_TRACE(buy.index);
        std::string refusal;
        bool bought = false;
        // The callbacks write to this pass's locals by reference, so settle() has to run before
        // the pass ends.
        InfoReclaim::buy(
            buy.index, buy.price, [&bought](const auto&) { bought = true; },
            [&refusal](const std::string& err) { refusal = err; });
        settle();
        EXPECT_FALSE(bought);
        EXPECT_EQ(refusal, buy.err);
        EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds);
    }
    std::vector<Entry> entries;
    InfoReclaim::getList([&entries](const auto& reply) { entries = InfoReclaim::entriesOf(reply); });
    settle();
    EXPECT_EQ(entries.size(), 4U) << "nothing left the list";
}

TEST_F(ReclaimJourney, ALostCardsSlotShowsTheCard) {
    walkUp();
    openCounter();
    tap(rowOfIndex(1) + ".flag_icon");
    settle();
    EXPECT_EQ(topPopUp(), "frame_card");
    EXPECT_FALSE(isShown("frame_card.flag_tag_list")) << "not the player's card: a preview, without the tabs";
    shot("reclaim_card_cn");
    closeTop();
}

}
