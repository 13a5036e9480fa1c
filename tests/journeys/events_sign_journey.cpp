// The sign-ins: an event's seven days (claim a day, make up a missed one for its card), and the pop-ups of the day's
// first visit to the camp, with the week's and the month's sign-ins.

#include "driver/game_fixture.h"
#include "engine/director.h"
#include "model/actv/info_actv_achieve.h"
#include "model/actv/info_actv_record.h"
#include "model/dungeon/info_dungeon.h"
#include "model/record/info_record.h"
#include "proto/actv.h"
#include "proto/record.h"
#include "proto/vars.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "standin/actv.h"
#include "standin/actv_kinds.h"
#include "standin/item.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "view/actv/actv_page.h"
#include "view/actv/frame_actv.h"
#include "view/actv/frame_actv_achieve.h"

#include <variant>

#include <gmock/gmock.h>

namespace {

constexpr int kSpring = 801;
constexpr std::int64_t kDay = 86400;
constexpr int kGold = 100100, kDiamonds = 100200, kMakeUpCard = 870002;
constexpr const char* kWeekPage = "frame_sign_week";
constexpr const char* kTargets = "frame_actv.FRAME_actv_achieve";
constexpr int kSignedIn = 870101, kSignInDay = 870102, kSpun = 870103;

class EventsJourneySign : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.liveEvents = true;
    }

    /// The stand-in's clock and the client's move on together.
    void pass(std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        Time::setServerTime(server().now(), Time::getTimezoneOffset());
    }

    proto::actvRecordInfo& spring() {
        for (auto& record : account().state<proto::actvRecordState>().list.edit()) {
            if (record.actv_id == kSpring) return record;
        }
        fail("the account has no sign-in of the spring fair");
    }

    /// The event's sign-in signed today, three login days of the week with day 1 claimed and two of the month with
    /// none: the day's first visit opens all three.
    void openThreeSignIns() {
        standin::openSignIns(account());
        spring().sign_record = 1;
        account().state<proto::recordMonthInfo>() = {
            .turn = 1, .reward_record = 0, .reward_time = 0, .login_days = 2, .login_time = server().now()};
        account().state<proto::recordFestState>().list = std::vector{proto::recordFestInfo{
            .type = InfoRecordFest::WEEK, .login_days = 3, .login_time = server().now(), .reward_record = 1}};
    }

    /// The event's tab of that kind in the activities window, from the HUD.
    void openTab(int type) {
        if (topPopUp() != "frame_actv") {
            tap("frame_dungeon.mainTaskUI.bt_actv");
            settle();
            ASSERT_EQ(topPopUp(), "frame_actv");
        }
        tap(rowWhere<ActvTab>("frame_actv.flag_tag_list",
                              [type](const ActvTab& tab) { return tab.data.actv_id == kSpring && tab.type == type; }) +
            ".unselected");
        settle();
    }

    void openTargets() {
        openTab(GameConfig::ACTV_TYPE::achieve);
        ASSERT_TRUE(isShown(kTargets));
    }

    std::string targetRow(int id) {
        return rowWhere<ActvAchieveRow>(std::string(kTargets) + ".flag_list", [id](const ActvAchieveRow& item) {
            const auto* target = std::get_if<proto::actvAchieveItem>(&item);
            return target && target->id == id;
        });
    }

    /// The cell of the day, found by its reward, in the pop-up or on the window's page.
    std::string dayCell(int day, const std::string& page = kWeekPage) {
        const auto& award = spring().award->at(static_cast<std::size_t>(day - 1));
        return rowWhere<InfoActvRecord::DayAward>(page + ".flag_list", [&](const InfoActvRecord::DayAward& shown) {
            return shown.item.id == award.id && shown.item.num == award.num;
        });
    }
};

TEST_F(EventsJourneySign, DayOneIsClaimedAndAMissedDayIsMadeUpWithACard) {
    standin::openSignIns(account());
    // Signed earlier today, on another device: the day's first visit shows the sign-in.
    spring().sign_record = 1;
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), kWeekPage);
    EXPECT_EQ(InfoActvRecord::getCurrentDay(kSpring), 1);
    EXPECT_TRUE(isShown(dayCell(1) + ".ok"));
    // A signed day asks to be claimed: only a claimed one bears the tick.
    EXPECT_EQ(text(dayCell(1) + ".ok"), "领取");
    EXPECT_EQ(InfoActvRecord::countRedot(kSpring), 1);
    // The event's page picture has its art on the right of the banner: the rule's text keeps to the left of it.
    const engine::Rect banner = find(std::string(kWeekPage) + ".pic_mask")->getScreenBox();
    const auto rule = screen(kWeekPage)->getLabelsOnFlag("label_rule");
    ASSERT_FALSE(rule.empty());
    EXPECT_LT(rule.front()->getScreenBox().right(), banner.x + banner.width * 0.65);
    shot("sign_day1");

    const std::int64_t gold = standin::held(account(), kGold);
    tap(dayCell(1) + ".face");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(standin::held(account(), kGold), gold + 1000);
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(dayCell(1) + ".already"));
    EXPECT_EQ(InfoActvRecord::countRedot(kSpring), 0);

    // Two days on, while the page stays open: day 3 is signed by itself, and day 2 was missed.
    pass(2 * kDay);
    settle();
    ASSERT_TRUE(waitUntil([] { return InfoActvRecord::checkSign(kSpring, 3); }));
    settle();
    EXPECT_EQ(InfoActvRecord::getCurrentDay(kSpring), 3);
    EXPECT_TRUE(isShown(dayCell(2) + ".flag_buqian"));
    EXPECT_FALSE(isShown(dayCell(3) + ".flag_buqian"));
    EXPECT_FALSE(isShown(dayCell(4) + ".flag_buqian")) << "a day to come cannot be made up";
    shot("sign_day3");

    tap(dayCell(2) + ".face");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sign_detail");
    shot("sign_make_up");
    tap("frame_sign_detail.bt_get");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("消耗物品不足"));
    EXPECT_FALSE(InfoActvRecord::checkRewarded(kSpring, 2)) << "nothing was asked";

    EXPECT_EQ(text("frame_sign_detail.flag_cost[1].flag_num"), "0/1");
    // The card arrives while the make-up is open: its count follows.
    standin::grant(account(), {{kMakeUpCard, 1}});
    settle();
    EXPECT_EQ(text("frame_sign_detail.flag_cost[1].flag_num"), "1/1");
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    tap("frame_sign_detail.bt_get");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 20);
    EXPECT_EQ(standin::held(account(), kMakeUpCard), 0);
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), kWeekPage) << "the make-up closes with its reward";
    EXPECT_TRUE(isShown(dayCell(2) + ".already"));
    EXPECT_TRUE(isShown(dayCell(3) + ".ok"));
}

/// The day's first visit signs the day, and its pop-up offers that day to claim, as any later start of the day does.
TEST_F(EventsJourneySign, TheDaysFirstVisitOffersTheDayThatItSigns) {
    standin::openSignIns(account());
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), kWeekPage) << "the day signed on entry is not offered";
    EXPECT_TRUE(isShown(dayCell(1) + ".ok"));
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(EventsJourneySign, EveryTargetIsReachedByPlayAndTheAwardClaimed) {
    standin::openSignIns(account());
    spring().sign_record = 1;
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), kWeekPage);
    tap(dayCell(1) + ".face");
    settle();
    tapOutside();
    settle();
    tapOutside();
    settle();

    openTargets();
    EXPECT_EQ(InfoActvAchieve::getCount(kSpring, GameConfig::ACTV_TYPE::achieve, kSignedIn), 1) << "today's login";
    EXPECT_EQ(InfoActvAchieve::getCount(kSpring, GameConfig::ACTV_TYPE::achieve, kSignInDay), 1);
    EXPECT_EQ(text(targetRow(kSpun) + ".flag_count"), "0/2");
    EXPECT_TRUE(isShown(std::string(kTargets) + ".flag_list[1].bt_get_disabled"));
    shot("targets_open");
    tap(std::string(kTargets) + ".flag_list[1].bt_get_disabled");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("尚未完成所有目标"));

    // Two turns of the wheel, without its walk.
    UserCookie::set("tt_no_ani", Value(1), true);
    standin::grant(account(), {{870001, 2}});
    settle();
    openTab(GameConfig::ACTV_TYPE::turntable);
    for (int turn = 0; turn < 2; ++turn) {
        tap("frame_actv.FRAME_actv_turntable.bt_roll");
        settle();
        ASSERT_EQ(topPopUp(), "pop_reward");
        tapOutside();
        settle();
    }

    openTargets();
    EXPECT_EQ(text(targetRow(kSpun) + ".flag_count"), "2/2");
    EXPECT_TRUE(InfoActvAchieve::rewardReady(kSpring, GameConfig::ACTV_TYPE::achieve));
    ASSERT_TRUE(isShown(std::string(kTargets) + ".flag_list[1].bt_get"));
    shot("targets_reached");
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    tap(std::string(kTargets) + ".flag_list[1].bt_get");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 50);
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(std::string(kTargets) + ".flag_list[1].label_already"));
    EXPECT_EQ(InfoActvAchieve::countRedot(kSpring, GameConfig::ACTV_TYPE::achieve), 0);

    // The sign-in's tab shows the claimed day, as its pop-up did.
    openTab(GameConfig::ACTV_TYPE::record);
    EXPECT_TRUE(isShown("frame_actv.FRAME_actv_sign.flag_list[1].already"));
    shot("sign_tab");
}

/// The activities button's red dot stands for what waits to be claimed in the window. The spring fair runs alone
/// here, with its sign-in only, so that nothing else can hold the dot up.
TEST_F(EventsJourneySign, TheActivitiesButtonsRedDotComesWithADayToClaimAndGoesWithIt) {
    serverOptions.liveEvents = false;
    const auto now = static_cast<std::int64_t>(server().now());
    const std::string banner = fmt::format("http://127.0.0.1:{}/actv/spring_banner.png", server().web().port());
    // The fair with its sign-in only, and with the banner given or none.
    const auto putFair = [&](const std::string& bannerText) {
        proto::actvData fair{.id = kSpring,
                             .title = "cn:春日集市|en:Spring Fair",
                             .stime = now - 60,
                             .etime = now + 7 * kDay,
                             .shop_time = now + 7 * kDay,
                             .close = 0,
                             .limit_level = 0};
        if (!bannerText.empty()) fair.banner = bannerText;
        standin::putActivity(server(), fair, {GameConfig::ACTV_TYPE::record});
    };
    putFair(fmt::format("cn:{}|en:{}", banner, banner));
    const std::string dot = "frame_dungeon.mainTaskUI.redot_actv";
    const auto tabDot = [&] {
        return rowWhere<ActvTab>("frame_actv.flag_tag_list",
                                 [](const ActvTab& tab) {
                                     return tab.data.actv_id == kSpring && tab.type == GameConfig::ACTV_TYPE::record;
                                 }) +
               ".redot";
    };
    standin::openSignIns(account());
    spring().sign_record = 1;
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), kWeekPage);
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(dot)) << "day 1 was signed and left unclaimed";
    shot("hud_redot_actv");

    openTab(GameConfig::ACTV_TYPE::record);
    EXPECT_TRUE(isShown(tabDot()));
    tap(dayCell(1, "frame_actv.FRAME_actv_sign") + ".face");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_FALSE(isShown(tabDot()));
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "");
    EXPECT_FALSE(isShown(dot)) << "nothing waits any more";

    // The next day's entry signs day 2, which waits again.
    pass(kDay);
    InfoDungeon::enterCamp();
    awaitParty();
    ASSERT_TRUE(waitUntil([] { return InfoActvRecord::checkSign(kSpring, 2); }));
    settle();
    while (!topPopUp().empty()) {
        tapOutside();
        settle();
    }
    EXPECT_TRUE(isShown(dot)) << "day 2 waits to be claimed";

    // Without a banner the button goes, and its dot with it, though the day still waits.
    putFair("");
    settle();
    EXPECT_FALSE(isShown("frame_dungeon.mainTaskUI.bt_actv"));
    EXPECT_FALSE(isShown(dot));
    EXPECT_GT(InfoActvRecord::countRedot(kSpring), 0);
}

TEST_F(EventsJourneySign, TheTargetsReadInEnglish) {
    setLanguage("en");
    standin::openSignIns(account());
    standInCamp();
    settle();
    // The day signed on entry opens first.
    ASSERT_EQ(topPopUp(), kWeekPage);
    tapOutside();
    settle();
    openTargets();
    EXPECT_TRUE(showsNoChinese());
    shot("targets_open_en");
    openTab(GameConfig::ACTV_TYPE::record);
    EXPECT_TRUE(showsNoChinese());
    shot("sign_tab_en");
}

TEST_F(EventsJourneySign, ARefusedSignIsNotAskedAgainEverySecond) {
    standin::openSignIns(account());
    refuseNext<proto::actv_record_sign>("actv_closed");
    standInCamp();
    settle();
    takeToasts();
    ASSERT_EQ(requests<proto::actv_record_sign>().size(), 1U);
    EXPECT_FALSE(InfoActvRecord::checkSign(kSpring, 1));
    // A page that would ask each second asks again only after a minute.
    InfoActvRecord::trySign();
    frames(10 * 60);
    EXPECT_EQ(requests<proto::actv_record_sign>().size(), 1U);
    frames(55 * 60);
    settle();
    EXPECT_EQ(requests<proto::actv_record_sign>().size(), 1U) << "nothing asks by itself without a page";
    InfoActvRecord::trySign();
    settle();
    EXPECT_EQ(requests<proto::actv_record_sign>().size(), 2U);
    EXPECT_TRUE(InfoActvRecord::checkSign(kSpring, 1));
}

TEST_F(EventsJourneySign, TheWeekAndMonthSignInsOpenOnTheDaysFirstVisit) {
    // Three login days of the week with day 1 claimed, and two of the month with none.
    account().state<proto::recordFestState>().list = std::vector{proto::recordFestInfo{
        .type = InfoRecordFest::WEEK, .login_days = 3, .login_time = server().now(), .reward_record = 1}};
    account().state<proto::recordMonthInfo>() = {
        .turn = 1, .reward_record = 0, .reward_time = 0, .login_days = 2, .login_time = server().now()};
    standInCamp();
    settle();
    // The week's opened last, on top: its close button is the only one in sight.
    ASSERT_EQ(topPopUp(), "frame_record_week");
    EXPECT_TRUE(isShown("frame_record_week.close_pb"));
    EXPECT_FALSE(isShown("frame_record_month.close_pb")) << "the covered month's close button peeks out beside it";
    EXPECT_EQ(InfoRecordFest::countRedot(InfoRecordFest::WEEK), 2);
    const auto weekDay = [this](int day) {
        return rowWhere<Row>("frame_record_week.flag_list",
                             [day](const Row& row) { return row.integer("day") == day; });
    };
    EXPECT_TRUE(isShown(weekDay(1) + ".label_already"));
    EXPECT_TRUE(isShown(weekDay(3) + ".bt_get"));
    EXPECT_TRUE(isShown(weekDay(4) + ".bt_get_disabled"));
    // A day not yet reached says so on its greyed button, where it offered a claim that a tap refuses.
    EXPECT_NE(text(weekDay(4) + ".bt_get_disabled"), text(weekDay(3) + ".bt_get"));
    // The week's days are login days, as the month's are: the first is the first day logged in, whatever its weekday.
    EXPECT_EQ(text(weekDay(1) + ".flag_name"), "第一天");
    EXPECT_EQ(text(weekDay(7) + ".flag_name"), "第七天");
    shot("sign_week");
    // The banner is clipped to the shape of its mask: its sun shows inside, and nothing outside the shape.
    const engine::Rect mask = find("frame_record_week.pic_mask")->getScreenBox();
    const engine::Color sun = pixel({mask.x + mask.width * 0.2, mask.y + mask.height * 0.72});
    EXPECT_TRUE(sun.r > 150 && sun.g > 100 && sun.b < 100) << "the banner's sun";
    // Drawn in the banner's own shape, the sun is round, not pulled out into an oval.
    const auto isSun = [](engine::Color color) { return color.r > 150 && color.g > 100 && color.b < 100; };
    const engine::Vec2 centre{mask.x + mask.width * 0.2, mask.y + mask.height * 0.72};
    const auto reach = [&](engine::Vec2 step) {
        double length = 0;
        while (length < mask.width && isSun(pixel(centre + step * (length + 1)))) ++length;
        return length;
    };
    EXPECT_NEAR(reach({1, 0}) + reach({-1, 0}), reach({0, 1}) + reach({0, -1}), 4);
    const double top = mask.y + mask.height;
    const engine::Color sky = pixel({mask.x + 20, top - 5});
    EXPECT_FALSE(showsColor({mask.x + 0.5, top - 0.5}, sky)) << "the mask's rounded corner is left out";
    tap(weekDay(5) + ".bt_get_disabled");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("2天后可领取"));
    tap(weekDay(3) + ".bt_get");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(weekDay(3) + ".label_already"));
    tapOutside();
    settle();

    ASSERT_EQ(topPopUp(), "frame_record_month");
    EXPECT_TRUE(isShown("frame_record_month.close_pb"));
    const auto monthDay = [this](int day) {
        return rowWhere<Row>("frame_record_month.flag_list",
                             [day](const Row& row) { return row.integer("day") == day; });
    };
    EXPECT_TRUE(isShown(monthDay(2) + ".ok"));
    EXPECT_EQ(text(monthDay(2) + ".ok"), "领取") << "a day reached asks to be claimed";
    // The claim stands apart below its day's reward.
    const engine::Rect claim = find(monthDay(2) + ".ok")->getScreenBox();
    const engine::Rect reward = find(monthDay(2) + ".flag_icon")->getScreenBox();
    EXPECT_GE(reward.y - claim.top(), 4) << "the claim at " << testing::PrintToString(claim) << ", its reward at "
                                         << testing::PrintToString(reward);
    EXPECT_FALSE(isShown(monthDay(3) + ".ok"));
    // A month of days fills the pop-up, with no empty band below the last row.
    const auto days = find("frame_record_month.flag_list").as<List>();
    EXPECT_GE(days->totalHeight(), days->touchRect.height);
    shot("sign_month");
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    tap(monthDay(2) + ".face");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 10);
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(monthDay(2) + ".already"));
    EXPECT_EQ(InfoRecordMonth::countRedot(), 1);
}

TEST_F(EventsJourneySign, TheSignInsReadInEnglish) {
    setLanguage("en");
    openThreeSignIns();
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_record_week");
    EXPECT_TRUE(showsNoChinese());
    shot("sign_week_en");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_record_month");
    EXPECT_TRUE(showsNoChinese());
    shot("sign_month_en");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), kWeekPage);
    EXPECT_TRUE(showsNoChinese());
    shot("sign_day1_en");
    // Days 2 and 3 missed: a make-up that is short of its card, then one of a reward with words of its own that is not.
    pass(3 * kDay);
    settle();
    ASSERT_TRUE(waitUntil([] { return InfoActvRecord::checkSign(kSpring, 4); }));
    settle();
    tap(dayCell(2) + ".face");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sign_detail");
    EXPECT_FALSE(isShown("frame_sign_detail.unique_bg"));
    EXPECT_TRUE(showsNoChinese());
    shot("sign_make_up_en");
    tapOutside();
    settle();
    standin::grant(account(), {{kMakeUpCard, 1}});
    settle();
    tap(dayCell(3) + ".face");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sign_detail");
    EXPECT_TRUE(isShown("frame_sign_detail.unique_bg"));
    EXPECT_TRUE(showsNoChinese());
    shot("sign_make_up_covered_en");
}

}

/// In a window narrower than the design, a tap on the bar above or below the screen closes each of the pop-ups of the
/// day's first visit in turn, as a tap outside its box does: the starter pack, whose catcher of swipes lies over the
/// whole screen, and the sign-ins under it.
TEST_F(EventsJourneySign, ATapOnABarClosesEachOfTheDaysFirstPopUps) {
    setWindowSize(720, 720);
    account().state<proto::varsInfo>().ignore_record = "{}";
    openThreeSignIns();
    standInCamp();
    settle();
    std::vector<std::string> closed;
    for (const engine::Vec2 bar :
         {engine::Vec2{360, 40}, engine::Vec2{200, 690}, engine::Vec2{600, 20}, engine::Vec2{100, 710}}) {
        const std::string top = topPopUp();
        if (top.empty()) break;
        if (closed.empty()) shot("first_pop_ups_between_bars");
        tapWindowAt(bar);
        settle();
        closed.push_back(top);
        if (topPopUp() == top) break;
    }
    EXPECT_EQ(closed, (std::vector<std::string>{"frame_newgift", "frame_record_week", "frame_record_month", kWeekPage}))
        << "the last left open by a tap on a bar: " << topPopUp();
    EXPECT_EQ(topPopUp(), "");
}

struct SignInWindow {
    int width, height;
    const char* lang;
};

class EventsJourneySignClose : public EventsJourneySign, public testing::WithParamInterface<SignInWindow> {};

INSTANTIATE_TEST_SUITE_P(, EventsJourneySignClose,
                         testing::Values(SignInWindow{960, 640, "cn"}, SignInWindow{1280, 720, "en"}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    info.param.lang;
                         });

/// A finger on each sign-in's close button closes it: pressed at the button's middle and lifted a few pixels away, as a
/// finger lands and slides, on the page that the one before uncovered as it closed.
TEST_P(EventsJourneySignClose, AFingerOnEachSignInsCloseButtonClosesIt) {
    setLanguage(GetParam().lang);
    setWindowSize(GetParam().width, GetParam().height);
    account().state<proto::varsInfo>().ignore_record = "{}";
    openThreeSignIns();
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift");
    tapOutside();
    settle();
    for (const std::string page : {"frame_record_week", "frame_record_month"}) {
        ASSERT_EQ(topPopUp(), page);
        const engine::Vec2 middle = centerOf(find(page + ".close_pb"));
        press(middle);
        moveTo(middle + engine::Vec2{3, -2});
        release();
        settle();
        EXPECT_NE(topPopUp(), page) << "still open after a tap on its close button";
    }
    EXPECT_EQ(topPopUp(), kWeekPage) << "the event's sign-in comes next";
}

/// A claim's reward pop-up takes the first tap beside its box, on the place of the sign-in's close button too, which
/// hides while the reward lies over the sign-in: that tap closes the reward and leaves the sign-in open, and the close
/// button, shown again, then closes it at the first tap. So a tap on the close button's place about two seconds after a
/// claim seemed to do nothing: it closed the reward.
TEST_P(EventsJourneySignClose, AClaimsRewardTakesTheTapOnTheCloseButtonsPlaceAndTheButtonTheNext) {
    constexpr int kTwoSeconds = 120;
    setLanguage(GetParam().lang);
    setWindowSize(GetParam().width, GetParam().height);
    account().state<proto::varsInfo>().ignore_record = "{}";
    openThreeSignIns();
    account().state<proto::recordFestState>().list = std::vector{proto::recordFestInfo{
        .type = InfoRecordFest::WEEK, .login_days = 3, .login_time = server().now(), .reward_record = 0}};
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift");
    tapOutside();
    settle();
    const std::vector<std::pair<std::string, std::string>> claims{
        {"frame_record_week", "frame_record_week.flag_list[1].bt_get"},
        {"frame_record_month", "frame_record_month.flag_list[1].face"},
        {kWeekPage, dayCell(1) + ".face"}};
    for (const auto& [page, claim] : claims) {
        SCOPED_TRACE(page);
        ASSERT_EQ(topPopUp(), page);
        const engine::Vec2 close = centerOf(find(page + ".close_pb"));
        tap(claim);
        settle();
        ASSERT_EQ(topPopUp(), "pop_reward") << "no reward for the claim";
        EXPECT_FALSE(isShown(page + ".close_pb")) << "a second way out beside the reward's";
        frames(kTwoSeconds);
        tap(close);
        settle();
        EXPECT_EQ(topPopUp(), page) << "the tap on the close button's place did not close the reward alone";
        ASSERT_TRUE(isShown(page + ".close_pb")) << "the close button did not come back with the reward gone";
        tap(page + ".close_pb");
        settle();
        EXPECT_NE(topPopUp(), page) << "the close button did not close the sign-in at the first tap";
    }
    EXPECT_EQ(topPopUp(), "") << "left open: " << topPopUp();
}
