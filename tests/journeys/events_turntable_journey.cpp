// An event's wheel: spins with the wheel's tokens up to the grand prize, the next round, a spin paid with diamonds
// after a question, a run of spins in one tap with one pop-up, and a refused spin after which the wheel still turns.

#include "driver/game_fixture.h"
#include "model/actv/info_actv_turntable.h"
#include "proto/actv.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "standin/item.h"
#include "view/actv/frame_actv.h"
#include "view/actv/frame_actv_turntable.h"

#include <gmock/gmock.h>

namespace {

// Drives an event's prize wheel through its page, checking both what the screen shows and which
// roll requests went out. Each test enters through `openWheel`, which sets the token balance that
// decides how the wheel pays, then taps the roll button directly or through `spin`. The won
// positions that `drawn` counts are the common measure: they are compared with the number of
// requests, and they go back to zero when a new round begins. Toasts and pop-ups have to be taken
// or closed along the way, because later checks read whichever is on top.
constexpr int kSpring = 801;
constexpr int kToken = 870001, kDiamonds = 100200;
constexpr const char* kWindow = "frame_actv";
constexpr const char* kPage = "frame_actv.FRAME_actv_turntable";

class EventsJourneyTurntable : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Set before `openWheel` enters the camp, so the event is there when the test looks for
        // its tab.
        serverOptions.liveEvents = true;
    }

    // Brings a test from nothing to the open wheel page with `tokens` granted; zero is allowed and
    // leaves only diamonds to pay with. The assertions here end this helper, not the test that
    // called it, so a failure shows first here and then again in the steps that follow.
    void openWheel(std::int64_t tokens) {
        standInCamp();
        settle();
        standin::grant(account(), {{kToken, tokens}});
        settle();
        tap("frame_dungeon.mainTaskUI.bt_actv");
        settle();
        ASSERT_EQ(topPopUp(), kWindow);
        // The row is found by event id and type together rather than by its place in the list, so
        // other events may come and go around it. The tap goes to the part of the row shown while
        // it is not selected.
        tap(rowWhere<ActvTab>("frame_actv.flag_tag_list",
                              [](const ActvTab& tab) {
                                  return tab.data.actv_id == kSpring && tab.type == GameConfig::ACTV_TYPE::turntable;
                              }) +
            ".unselected");
        settle();
        ASSERT_TRUE(isShown(kPage));
    }

    /// One spin, to its pop-up and past it.
    void spin() {
        tap(std::string(kPage) + ".bt_roll");
        // The wheel walks for a few seconds of its own before it stops on the reward.
        ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; })) << "the wheel stops on its reward";
        settle();
        ASSERT_EQ(topPopUp(), "pop_reward");
        tapOutside();
        settle();
    }

    // Counts the positions won in the current round. Positions run from 1 to `kPositions`
    // inclusive, and position 1 is the grand prize.
    int drawn() {
        int count = 0;
        for (int index = 1; index <= InfoActvTurntable::kPositions; ++index)
            count += InfoActvTurntable::checkRewarded(kSpring, index) ? 1 : 0;
        return count;
    }
};

TEST_F(EventsJourneyTurntable, SpinsReachTheGrandPrizeAndTheNextRoundBegins) {
    openWheel(8);
    EXPECT_EQ(text(std::string(kPage) + ".flag_turn"), "第1轮");
    EXPECT_EQ(InfoActvTurntable::countRedot(kSpring), 1);
    EXPECT_TRUE(isShown(std::string(kPage) + ".bt_reset_disabled"));
    {
        // The event's picture covers the wheel's place in its own shape: neither stretched, which draws its specks as
        // streaks, nor so much larger than the place that it spills over the page.
        const auto picture = find(kPage).as<UILayout>()->getComponentByTag<engine::Node>("pic_mask__pic");
        ASSERT_TRUE(picture);
        EXPECT_DOUBLE_EQ(picture->getScaleX(), picture->getScaleY());
        const engine::Rect drawn = picture->getScreenBox();
        const UIFlag& place = find(kPage).as<UILayout>()->flag("pic_mask");
        // Compares areas, leaving a tenth for overhang: for a place of 100 by 100 the picture must
        // cover less than 11000.
        EXPECT_LT(drawn.width * drawn.height, 1.1 * place.width * place.height);
    }
    shot("turntable_round1");
    // Kept from round 1 so that it can be compared, after the reset, with round 2 and with round 1
    // asked for again.
    const auto before = FRAME_actv_turntable::arrangement(kSpring, 1);

    // The disabled button still answers a tap, with a toast that says why. Taking that toast here
    // leaves the later check with the reset's own toast alone.
    tap(std::string(kPage) + ".bt_reset_disabled");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("抽中本轮大奖后可进入下一轮"));

    while (!InfoActvTurntable::checkRewarded(kSpring, 1)) spin();
    EXPECT_TRUE(isShown(std::string(kPage) + ".flag_big.clear"));
    EXPECT_TRUE(isShown(std::string(kPage) + ".bt_reset"));
    // Must come before the reset, which empties `drawn()`. Equal counts also mean that no position
    // was won twice.
    EXPECT_EQ(std::ssize(requests<proto::actv_turntable_roll>()), drawn()) << "one reward a spin";
    shot("turntable_grand_prize");

    tap(std::string(kPage) + ".bt_reset");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("已进入下一轮"));
    EXPECT_EQ(text(std::string(kPage) + ".flag_turn"), "第2轮");
    EXPECT_EQ(drawn(), 0);
    EXPECT_NE(FRAME_actv_turntable::arrangement(kSpring, 2), before) << "a new round, a new wheel";
    EXPECT_EQ(FRAME_actv_turntable::arrangement(kSpring, 1), before) << "the same round, the same wheel";
}

TEST_F(EventsJourneyTurntable, WithoutTokensASpinAsksToPayDiamonds) {
    openWheel(0);
    EXPECT_EQ(InfoActvTurntable::countRedot(kSpring), 0) << "diamonds alone show no red dot";
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    ASSERT_GE(diamonds, 50);
    tap(std::string(kPage) + ".bt_roll");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    shot("turntable_ask");
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }));
    tapOutside();
    settle();
    EXPECT_EQ(drawn(), 1);
    // The prize may itself be diamonds, so the balance is held under a ceiling and not to an exact
    // sum: from 1000, paying 50 and winning up to 800 gives at most 1750.
    EXPECT_LE(standin::held(account(), kDiamonds), diamonds - 50 + 800) << "fifty diamonds went in";
    // One request in all: asking the question sends no roll, only the confirmed spin does.
    EXPECT_EQ(requests<proto::actv_turntable_roll>().size(), 1U);
}

TEST_F(EventsJourneyTurntable, OneTapSpinsOnAndShowsAllItWonAtOnce) {
    openWheel(3);
    tap(std::string(kPage) + ".bt_setup");
    settle();
    ASSERT_EQ(topPopUp(), "frame_turntable_setup");
    tap("frame_turntable_setup.bt_showhand");
    settle();
    EXPECT_TRUE(isShown("frame_turntable_setup.selected_showhand"));
    // The choice is stored under this cookie key, which the refusal test writes directly to skip
    // the setup window.
    EXPECT_EQ(UserCookie::get("tt_showhand").integer(0), 1);
    shot("turntable_setup");
    tapOutside();
    settle();
    EXPECT_EQ(text(std::string(kPage) + ".bt_roll"), "转3次") << "as many as the tokens pay for";

    tap(std::string(kPage) + ".bt_roll");
    settle();
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }));
    // A lower bound, since the run goes on until the tokens are gone: three tokens with one more
    // won among the prizes make four requests and four positions drawn.
    EXPECT_GE(requests<proto::actv_turntable_roll>().size(), 3U) << "a token won pays one more";
    EXPECT_EQ(std::ssize(requests<proto::actv_turntable_roll>()), drawn());
    shot("turntable_many");
    tapOutside();
    settle();
    // A single tap outside has to lead back to the event window; a pop-up for each spin would
    // leave another on top.
    EXPECT_EQ(topPopUp(), kWindow) << "one pop-up for the three";
    EXPECT_EQ(standin::held(account(), kToken), 0);
}

TEST_F(EventsJourneyTurntable, AfterARefusedSpinTheWheelStillTurns) {
    openWheel(2);
    // Refuses one roll only. The refused request still counts as sent, so one refusal and one good
    // spin make two requests but one position drawn.
    refuseNext<proto::actv_turntable_roll>("actv_closed");
    tap(std::string(kPage) + ".bt_roll");
    settle();
    takeToasts();
    EXPECT_EQ(topPopUp(), kWindow);
    EXPECT_EQ(drawn(), 0);
    spin();
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(requests<proto::actv_turntable_roll>().size(), 2U);

    // Refused in the middle of a run: what came before shows, and the wheel turns again.
    UserCookie::set("tt_showhand", Value(1), true);
    standin::grant(account(), {{kToken, 2}});
    settle();
    // The refusal meets the first roll of the run, so no reward pop-up may open. The next tap then
    // shows that the wheel was not left waiting for the refused answer.
    refuseNext<proto::actv_turntable_roll>("actv_closed");
    tap(std::string(kPage) + ".bt_roll");
    settle();
    takeToasts();
    EXPECT_EQ(topPopUp(), kWindow) << "nothing was won before the refusal";
    tap(std::string(kPage) + ".bt_roll");
    settle();
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }));
}

TEST_F(EventsJourneyTurntable, TheWheelReadsInEnglish) {
    // Chosen before the page opens, so its texts are built in English from the start.
    setLanguage("en");
    openWheel(1);
    EXPECT_TRUE(showsNoChinese());
    shot("turntable_round1_en");
    tap(std::string(kPage) + ".hint");
    settle();
    ASSERT_EQ(topPopUp(), "frame_turntable_hint");
    EXPECT_TRUE(showsNoChinese());
    shot("turntable_hint_en");
    // The hint has to close first, as the setup button belongs to the page beneath it.
    tapOutside();
    settle();
    tap(std::string(kPage) + ".bt_setup");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("turntable_setup_en");
}

}
