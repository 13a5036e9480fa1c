// The first week's targets: the window from the task strip, a claimed target, a point reward on both tracks, the
// unlock of the paid track through the store, and the way to a target's building.

#include "driver/game_fixture.h"
#include "engine/desktop_store.h"
#include "model/achieve/info_first_achieve.h"
#include "proto/achieve.h"
#include "runtime/row.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "world/unit/player.h"

#include <fmt/format.h>

#include <gmock/gmock.h>

namespace {

using proto::firstAchieveInfo;

constexpr std::int64_t kDay = 86400;
constexpr int kGold = 100100, kDiamonds = 100200;
/// Day 1: 1101 pays 500 gold; 1102 (enhance, at the forge) and 1103 are open.
constexpr int kHire = 1101, kEnhance = 1102;
/// The free markers come first, then the paid ones, each in id order.
constexpr const char* kFirstFree = "frame_first_achieve.markers[1].bg";
constexpr const char* kFirstPaid = "frame_first_achieve.markers[5].bg";

class EventsJourneyFirstWeek : public GameFixture {
protected:
    /// On the second day of the period, with the hire done but unclaimed.
    void startOnDayTwo() {
        firstAchieveInfo& week = account().state<firstAchieveInfo>();
        week.start_time = server().now() - kDay;
        week.list = std::vector{proto::firstAchieveTarget{.base_id = kHire, .count = 1, .rewarded = 0}};
        standInCamp();
        settle();
    }

    void openWindow() {
        ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_first"));
        tap("frame_dungeon.mainTaskUI.bt_first");
        settle();
        ASSERT_EQ(topPopUp(), "frame_first_achieve");
    }

    std::string targetRow(int id) {
        return rowWhere<Row>("frame_first_achieve.flag_list", [id](const Row& row) { return row.id() == id; });
    }
};

TEST_F(EventsJourneyFirstWeek, ATargetAndAPointRewardAreClaimedAndThePaidTrackBought) {
    startOnDayTwo();
    EXPECT_TRUE(isShown("frame_dungeon.mainTaskUI.redot_first"));
    openWindow();
    EXPECT_EQ(text("frame_first_achieve.flag_target_day"), "剩余6天");
    EXPECT_EQ(text("frame_first_achieve.flag_count"), "10/140");
    EXPECT_TRUE(isShown("frame_first_achieve.flag_day[1].redot")) << "the hire waits on day 1";
    EXPECT_TRUE(isShown("frame_first_achieve.flag_day[2].bg")) << "it opens on today";
    shot("first_week_day2");

    tap("frame_first_achieve.flag_day[3].base");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("日期尚未解锁"));
    EXPECT_TRUE(isShown("frame_first_achieve.flag_day[2].bg")) << "the selection stays";

    tap("frame_first_achieve.flag_day[1].base");
    settle();
    const std::string hire = targetRow(kHire);
    EXPECT_TRUE(isShown(hire + ".bt_get"));
    EXPECT_FALSE(isShown(hire + ".bt_go"));
    const std::int64_t gold = standin::held(account(), kGold);
    tap(hire + ".bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(standin::held(account(), kGold), gold + 500);
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(targetRow(kHire) + ".label_already"));
    EXPECT_FALSE(isShown(targetRow(kHire) + ".bt_get"));
    shot("first_week_day1");

    // The first threshold is reached: its paid side is marked, but without a red dot, until the track is bought.
    EXPECT_TRUE(isShown("frame_first_achieve.markers[5].selected"));
    EXPECT_FALSE(isShown("frame_first_achieve.markers[5].redot"));
    tap(kFirstPaid);
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("请先解锁额外奖励"));
    tap(kFirstFree);
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_first_achieve.markers[1].already"));
    EXPECT_TRUE(InfoFirstAchieve::getRecord(1));

    engine::desktop_store::setServer(server().web().address());
    engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    tap("frame_first_achieve.bt_pay");
    settle();
    ASSERT_TRUE(waitUntil([] { return InfoFirstAchieve::isPaid(); }));
    settle();
    if (topPopUp() == "pop_reward") tapOutside();
    settle();
    takeToasts();
    EXPECT_TRUE(isShown("frame_first_achieve.bt_pay_already"));
    EXPECT_FALSE(isShown("frame_first_achieve.bt_pay"));
    EXPECT_TRUE(isShown("frame_first_achieve.markers[5].redot"));
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    tap(kFirstPaid);
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 100);
    tapOutside();
    settle();
    EXPECT_EQ(InfoFirstAchieve::countRedot(), 0);
    EXPECT_FALSE(isShown("frame_dungeon.mainTaskUI.redot_first"));
    shot("first_week_paid");
}

TEST_F(EventsJourneyFirstWeek, ATargetsGoButtonWalksToItsBuilding) {
    startOnDayTwo();
    openWindow();
    tap("frame_first_achieve.flag_day[1].base");
    settle();
    const std::string enhance = targetRow(kEnhance);
    ASSERT_TRUE(isShown(enhance + ".bt_go"));
    const double startX = Player::current->x;
    const double startY = Player::current->y;
    tap(enhance + ".bt_go");
    settle();
    EXPECT_EQ(topPopUp(), "") << "the window closes once a way is found";
    EXPECT_TRUE(Player::current->x != startX || Player::current->y != startY) << "the party walks to the forge";
}

TEST_F(EventsJourneyFirstWeek, TheWindowReadsInEnglish) {
    setLanguage("en");
    startOnDayTwo();
    openWindow();
    EXPECT_EQ(text("frame_first_achieve.flag_target_day"), "6 days left");
    shot("first_week_day2_en");
    tap("frame_first_achieve.flag_day[1].base");
    settle();
    shot("first_week_day1_en");
    EXPECT_TRUE(showsNoChinese());
}

/// Each reward of the point track stands under its place on the bar, the last under the bar's end, and clear of the
/// card that unlocks the extra rewards beside the track.
TEST_F(EventsJourneyFirstWeek, TheRewardsStandUnderTheirPlacesOnTheBarAndClearOfTheUnlockCard) {
    startOnDayTwo();
    openWindow();
    const auto boxOf = [this](const std::string& path) { return find(path)->getScreenBox(); };
    const engine::Rect bar = boxOf("frame_first_achieve.count_bar");
    const engine::Rect card = boxOf("frame_first_achieve.pay_bg");
    const engine::Rect track = boxOf("frame_first_achieve.track_bg");
    constexpr int kMarkers = 8;
    for (int n = 1; n <= kMarkers; ++n) {
        const engine::Rect marker = boxOf(fmt::format("frame_first_achieve.markers[{}].bg", n));
        EXPECT_LE(marker.right(), card.x) << "reward " << n << " " << testing::PrintToString(marker)
                                          << " runs under the unlock card " << testing::PrintToString(card);
        EXPECT_GE(marker.x, track.x) << "reward " << n;
        EXPECT_GE(marker.center().x, bar.x - 2) << "reward " << n << " stands left of the bar's start";
        EXPECT_LE(marker.center().x, bar.right() + 2) << "reward " << n << " stands past the bar's end";
    }
    // The last of each track closes it, where the bar ends.
    for (const int last : {kMarkers / 2, kMarkers}) {
        EXPECT_NEAR(boxOf(fmt::format("frame_first_achieve.markers[{}].bg", last)).center().x, bar.right(), 2);
    }
    shot("first_week_track");
}

}
