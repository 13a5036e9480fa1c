// Achievements and the battle pass: what the player does is counted, then claimed by touch.

#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "engine/clip_node.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "model/achieve/info_achieve.h"
#include "model/back/info_back.h"
#include "model/bp/info_bp.h"
#include "model/dungeon/dungeon_where.h"
#include "model/tavern/info_tavern.h"
#include "proto/achieve.h"
#include "proto/bp.h"
#include "proto/tavern.h"
#include "proto/vars.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/back.h"
#include "standin/bp.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/labels.h"
#include "ui/ui_layout.h"
#include "view/achieve/frame_achieve.h"
#include "view/bp/frame_bp.h"
#include "world/unit/hero.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using testing::ElementsAre;

constexpr int kGold = 100100;
constexpr int kHiring = 201;
constexpr int kFirstRecruit = 2011;
constexpr int kDiamonds = 100200;
// Base ids of pass tasks, as taskRow() compares them. The 201 here is a pass task, while the equal
// 201 of kHiring is an achievement, so the two are not interchangeable.
constexpr int kDailySmithing = 101, kDailyErrand = 102, kWeeklySmithing = 201;

class PassJourney : public GameFixture {
protected:
    std::int64_t gold() { return standin::held(account(), kGold); }

    /// The tavern's hire, as its preview sends it.
    void hireAtTheTavern() {
        // at(1) and the 2 given to hire() go together as one offer, so change both at once. The
        // hash is read from the account at the moment of the hire.
        const auto& offer = account().state<proto::tavernInfo>().list->at(1);
        InfoTavern::hire(2, offer.hash);
        settle();
    }

    /// The pass window from the task strip's button.
    void openPass() {
        tap("frame_dungeon.mainTaskUI.bt_bp");
        settle();
        // A failed ASSERT leaves this helper alone: the failure is recorded, but the test that
        // called it runs on unless it checks for that itself.
        ASSERT_EQ(topPopUp(), "frame_bp");
    }

    // Gives the row's tag path, to which a child's tag such as ".bt_exp" is added. The rows stand
    // on page 2, so the tests choose that tab first, and they look the row up again after a claim
    // instead of keeping the path.
    std::string taskRow(int baseID) {
        return rowWhere<InfoBpAchieve::Task>("frame_bp.page_2.flag_list",
                                             [&](const InfoBpAchieve::Task& task) { return task->base_id == baseID; });
    }

    /// The first level's cell, below the title.
    static constexpr const char* kLevelOne = "frame_bp.page_1.flag_list[2]";

    // Asks the model anew at each call, so after setNow() has passed a season's end it gives the
    // next season's pass. Keep the result in a local where the earlier season is still needed.
    InfoBp::Pass pass() { return InfoBp::getCurrent(); }

    /// The stand-in's clock and the client's move on together, as a device's does with the server's.
    void setNow(double time) {
        server().setTime(static_cast<std::int64_t>(time));
        Time::setServerTime(time, server().options().zoneOffset);
    }

    // Buys through the question window and always confirms, even when part of the exp would be
    // lost. A test that wants to read the question and refuse has to tap the button itself.
    void buyExpOnce() {
        tap("frame_bp.bt_exp");
        settle();
        ASSERT_EQ(topPopUp(), "pop_notice");
        tap("pop_notice.confirm_pb_1");
        settle();
    }

    /// The returning players' screen from the task strip's button.
    void openBack() {
        tap("frame_dungeon.mainTaskUI.bt_back");
        settle();
        ASSERT_EQ(topPopUp(), "frame_back");
    }

    // Tabs count from 1: sign-in, the daily set, the full tasks and the stage.
    bool tabDot(int tab) { return isShown(fmt::format("frame_back.flag_list_label[{}].redot", tab)); }

    // Taps the face that a tab shows while it is not chosen, so call it for a tab other than the
    // open one. The screen opens on tab 1.
    void showTab(int tab) {
        tap(fmt::format("frame_back.flag_list_label[{}].unselected", tab));
        settle();
    }

    // Takes the id of a step's row, such as 2011, and not the id of the achievement, such as 201.
    std::string achievementRow(int rowID) {
        return rowWhere<InfoAchieve::Item>("frame_achieve.flag_list",
                                           [&](const InfoAchieve::Item& item) { return item.row.id() == rowID; });
    }
};

}

// One hire brings achievement 201 to a count of 1, which completes its first step, row 2011. The
// claim pays 800 gold and moves the step from 0 to 1, and row 2012 then stands in the list with
// its target not yet reached.
TEST_F(PassJourney, AHireIsCountedAndItsAchievementClaimed) {
    // A party of one has room to hire.
    standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    hireAtTheTavern();
    EXPECT_EQ(InfoAchieve::getAchieveInfo(kHiring).count, 1) << "the stand-in counted the hire and pushed it";
    EXPECT_EQ(InfoAchieve::countRedot(), 1);

    FRAME_achieve::open();
    settle();
    EXPECT_TRUE(isShown("frame_achieve.flag_list_label[2].redot"));
    EXPECT_FALSE(isShown("frame_achieve.flag_list_label[1].redot"));
    shot("achieve_growth");
    tap("frame_achieve.flag_list_label[2].unselected");
    settle();
    shot("achieve_companions");
    const std::string recruit = achievementRow(kFirstRecruit);
    // A tap on the name must claim nothing. A claim would have put the reward window on top, so
    // the achievement window still being there shows that none was made.
    tap(recruit + ".flag_name");
    settle();
    EXPECT_EQ(topPopUp(), "frame_achieve") << "only the reward slot claims";

    // Taken after the hire, which may itself change the gold, so that the difference is the reward
    // alone.
    const auto before = gold();
    tap(recruit + ".bg");
    settle();
    EXPECT_TRUE(showsText("成就奖励"));
    shot("achieve_reward");
    EXPECT_EQ(gold(), before + 800);
    tapOutside();
    settle();
    EXPECT_EQ(InfoAchieve::getAchieveInfo(kHiring).step, 1);
    EXPECT_EQ(InfoAchieve::countRedot(), 0);
    EXPECT_EQ(text("frame_achieve.flag_desc"), "已完成成就：1");

    tap(achievementRow(2012) + ".bg");
    EXPECT_THAT(takeToasts(), ElementsAre("达成后可领取"));
}

// The language is set before the camp is entered, so that the whole run is in English. The sweep
// for Chinese text waits until the reward window is closed and the claimed achievement is on view.
TEST_F(PassJourney, TheAchievementsReadInEnglish) {
    setLanguage("en");
    standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    hireAtTheTavern();
    FRAME_achieve::open();
    settle();
    shot("achieve_growth_en");
    tap("frame_achieve.flag_list_label[2].unselected");
    settle();
    tap(achievementRow(kFirstRecruit) + ".bg");
    settle();
    EXPECT_TRUE(showsText("Achievement rewards"));
    shot("achieve_reward_en");
    tapOutside();
    settle();
    EXPECT_EQ(text("frame_achieve.flag_desc"), "Achievements done: 1");
    EXPECT_TRUE(showsNoChinese());
    shot("achieve_companions_en");
}

TEST_F(PassJourney, APassTaskIsClaimedTheLevelsAndThePaidTierPaid) {
    standInCamp();
    ASSERT_TRUE(pass());
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_bp"));
    // The set of tasks is handed out when the client first asks for it, as the window does.
    InfoBpAchieve::checkRefresh();
    settle();
    // Comes after checkRefresh() has been answered, since there is no set of tasks to count on
    // before that. The weekly smithing counts the same action but is not finished by a single one,
    // so one dot shows and not two.
    standin::countBpTask(account(), "enhance");
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.mainTaskUI.redot_bp")) << "a finished task waits";
    EXPECT_EQ(FRAME_bp::countRedot(), 1);
    openPass();
    EXPECT_EQ(text("frame_bp.flag_level"), "等级 0");
    EXPECT_EQ(text("frame_bp.flag_exp"), "经验 0/100");
    EXPECT_TRUE(isShown("frame_bp.flag_tag_list[2].redot"));
    EXPECT_FALSE(isShown("frame_bp.flag_tag_list[1].redot"));
    EXPECT_TRUE(isShown("frame_bp.mini.bt_pay"));
    shot("bp_rewards");

    tap("frame_bp.flag_tag_list[2].unselected");
    settle();
    shot("bp_tasks");
    const std::string smithing = taskRow(kDailySmithing);
    // The prefix in brackets marks a daily task.
    EXPECT_EQ(text(smithing + ".flag_name"), "[每日]每日锻造");
    EXPECT_TRUE(isShown(smithing + ".bt_exp"));
    EXPECT_TRUE(isShown(taskRow(kDailyErrand) + ".bt_exp_disabled"));
    tap(taskRow(kDailyErrand) + ".bt_exp_disabled");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"请先完成任务目标"});
    tap(smithing + ".bt_exp");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"奖励已领取"});
    EXPECT_EQ(pass()->exp, 60);
    EXPECT_TRUE(isShown(taskRow(kDailySmithing) + ".bt_exp_already"));
    EXPECT_EQ(text("frame_bp.flag_exp"), "经验 60/100");

    // Taps in the same second claim nothing more. The errand's task then takes the pass to level 1.
    tap(taskRow(kDailySmithing) + ".bt_exp_already");
    standin::countBpTask(account(), "task");
    settle();
    tap(taskRow(kDailyErrand) + ".bt_exp");
    settle();
    EXPECT_EQ(pass()->exp, 60) << "within a second of the last claim";
    // Outlasts the one-second hold after a claim. The errand's tap above was dropped without using
    // up the task, so the same tap now takes the exp from 60 to 120, past the 100 that level 1
    // needs.
    wait(1.1);
    tap(taskRow(kDailyErrand) + ".bt_exp");
    settle();
    takeToasts();
    EXPECT_EQ(pass()->exp, 120);
    EXPECT_EQ(text("frame_bp.flag_level"), "等级 1");
    EXPECT_TRUE(isShown("frame_bp.flag_tag_list[1].redot"));

    tap("frame_bp.flag_tag_list[1].unselected");
    settle();
    EXPECT_TRUE(isShown("frame_bp.page_1.bt_get_all"));
    tap(std::string(kLevelOne) + ".free[1]");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("探索奖励"));
    tapOutside();
    settle();
    EXPECT_NE(InfoBp::getRecord(*pass(), 1), 0);
    EXPECT_TRUE(isShown(std::string(kLevelOne) + ".free[1].already"));
    // Level 1 was the one level open and its free reward is taken, so nothing is left for claim
    // all. The paid reward of that level does not bring the button up before the pass is paid.
    EXPECT_FALSE(isShown("frame_bp.page_1.bt_get_all"));

    // Exp bought with diamonds: three purchases reach level 3, and claim all takes what they opened.
    standin::grant(account(), {{kDiamonds, 1000}});
    settle();
    for (int buy = 0; buy < 3; ++buy) buyExpOnce();
    // Each purchase adds 100, so 120 becomes 420. That is level 3 and not 4, since the levels
    // after the first do not all cost 100.
    EXPECT_EQ(pass()->exp, 420);
    EXPECT_EQ(text("frame_bp.flag_level"), "等级 3");
    shot("bp_levels");
    tap("frame_bp.page_1.bt_get_all");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    // The paid rewards of levels 1 to 3 are still unclaimed here, but they do not count towards
    // the dot until the pass is paid.
    EXPECT_EQ(InfoBp::countRedot(*pass()), 0);

    // At the top every point of a purchase would be lost, and the question says so.
    for (int buy = 0; buy < 3; ++buy) buyExpOnce();
    // The sum would be 720, but the exp stops at 700, so the last purchase gives 80 of its 100.
    EXPECT_EQ(pass()->exp, 700);
    EXPECT_EQ(text("frame_bp.flag_exp"), "经验 --/--");
    tap("frame_bp.bt_exp");
    settle();
    EXPECT_TRUE(showsText("溢出"));
    shot("bp_buy_exp_overflow");
    // Cancelled, because a confirmed purchase at the top would spend diamonds for nothing.
    tap("pop_notice.cancel_pb_1");
    settle();

    tap("frame_bp.mini.hint");
    settle();
    EXPECT_EQ(topPopUp(), "frame_bp_hint");
    shot("bp_hint");
    tapOutside();
    settle();

    // Paid through the desktop store: the paid tier comes with the server's push.
    EXPECT_EQ(text("frame_bp.mini.flag_rmb_cost"), "售价 30 元") << "the price of the calm step";
    // The store's server and the buyer's answer must both be set before the tap on the pay button,
    // because that tap starts the payment.
    engine::desktop_store::setServer(server().web().address());
    engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    tap("frame_bp.mini.bt_pay");
    settle();
    // The payment goes round through the store and comes back as a push, so the test waits for the
    // paid flag itself and does not rely on settle() alone.
    ASSERT_TRUE(waitUntil([&] { return InfoBp::isPaid(*pass()); }));
    settle();
    // Closes a reward window only if one is on top. Without the check tapOutside() could close the
    // pass window, which the lines below still need.
    if (topPopUp() == "pop_reward") tapOutside();
    settle();
    takeToasts();
    EXPECT_EQ(text("frame_bp.mini.label_pay"), "第3级高级奖励");
    EXPECT_TRUE(isShown("frame_bp.page_1.bt_get_all"));
    shot("bp_paid");
    // One paid reward is claimed by its own cell, and the rest by claim all, so both ways are
    // tried on the paid tier.
    tap(std::string(kLevelOne) + ".pay[1]");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("高级探索奖励"));
    tapOutside();
    settle();
    tap("frame_bp.page_1.bt_get_all");
    settle();
    tapOutside();
    settle();
    EXPECT_EQ(InfoBp::countRedot(*pass()), 0);
    // With no paid reward left to name, the corner shows the heat in place of the label that named
    // the next one.
    EXPECT_FALSE(InfoBp::getNextSpReward(*pass()));
    EXPECT_TRUE(isShown("frame_bp.mini.flag_heat"));
    EXPECT_FALSE(isShown("frame_bp.mini.label_pay"));
    shot("bp_all_claimed");
}

TEST_F(PassJourney, ThePassWindowReadsInEnglish) {
    setLanguage("en");
    // A square window gives a narrow view, where the right edge and the tabs have the least room
    // for the English words.
    setWindowSize(720, 720);
    standInCamp();
    InfoBpAchieve::checkRefresh();
    settle();
    standin::countBpTask(account(), "enhance");
    settle();
    openPass();
    shot("bp_rewards_en");
    EXPECT_TRUE(showsNoChinese());
    const engine::Rect close = find("frame_bp.close_pb")->getScreenBox();
    EXPECT_LE(close.x + close.width, engine::Director::viewSize().width) << "the close button runs off a narrow view";
    const engine::Rect arrow = find("frame_bp.flag_tag_list[1].selected_arrow")->getScreenBox();
    // Measures the label inside the component, since the component's own box need not end where
    // the word does.
    const engine::Rect word = find("frame_bp.flag_tag_list[1].selected").as<UIComponent>()->label->getScreenBox();
    EXPECT_GE(arrow.x, word.right()) << "the chosen tab's arrow runs into its word";
    tap("frame_bp.flag_tag_list[2].unselected");
    settle();
    shot("bp_tasks_en");
    EXPECT_TRUE(showsNoChinese());
    tap("frame_bp.mini.hint");
    settle();
    shot("bp_hint_en");
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(PassJourney, AReturningPlayerSignsInClaimsTheDailySetAndAFullTaskAndEntersTheStage) {
    standInCamp();
    EXPECT_FALSE(isShown("frame_dungeon.mainTaskUI.bt_back"));
    // The account becomes a returning one while the player already stands in the camp, so the
    // button has to appear without a new login.
    const std::int64_t backID = standin::makeReturning(account());
    settle();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_back"));
    EXPECT_TRUE(isShown("frame_dungeon.mainTaskUI.redot_back")) << "day 1 waits";
    const InfoBack::Opening opening = InfoBack::checkOpening(backID);
    EXPECT_TRUE(opening.open);
    EXPECT_EQ(opening.daysLeft, 7);
    openBack();
    EXPECT_TRUE(tabDot(1));
    EXPECT_FALSE(tabDot(4)) << "the stage's tab never shows a dot";
    EXPECT_TRUE(isShown("frame_back.page_1.flag_list[1].ok"));
    EXPECT_FALSE(isShown("frame_back.page_1.flag_list[2].ok")) << "day 2 is not signed yet";
    shot("back_sign_in");

    // This local hides the fixture's gold() for the rest of the test, which is why later readings
    // call standin::held() directly.
    const auto gold = standin::held(account(), kGold);
    tap("frame_back.page_1.flag_list[1].face");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("签到奖励"));
    tapOutside();
    settle();
    EXPECT_EQ(standin::held(account(), kGold), gold + 1000);
    EXPECT_TRUE(InfoBackRecord::checkRewarded(backID, 1));
    EXPECT_TRUE(isShown("frame_back.page_1.flag_list[1].already"));
    EXPECT_FALSE(tabDot(1));
    // Day 2 cannot be claimed yet, so its cell opens the item's detail where day 1 opened the
    // reward.
    tap("frame_back.page_1.flag_list[2].face");
    settle();
    EXPECT_EQ(topPopUp(), "frame_item_detail") << "a day not signed shows its reward";
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_back");

    // The daily set waits for every daily task.
    showTab(2);
    EXPECT_TRUE(isShown("frame_back.page_2.flag_list[1].bt_get_disabled"));
    tap("frame_back.page_2.flag_list[1].bt_get_disabled");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"尚未完成所有目标"});
    standin::countBackTask(account(), "enhance");
    settle();
    EXPECT_FALSE(tabDot(2)) << "one daily task is left";
    // The daily set has two tasks, the smithing counted above and this errand, and the dot comes
    // with the second.
    standin::countBackTask(account(), "task");
    settle();
    EXPECT_TRUE(tabDot(2));
    EXPECT_TRUE(isShown("frame_back.page_2.flag_list[1].bt_get"));
    shot("back_daily");
    tap("frame_back.page_2.flag_list[1].bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("获得奖励"));
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_back.page_2.flag_list[1].label_already"));
    EXPECT_FALSE(isShown("frame_back.page_2.flag_list[1].bt_get"));
    EXPECT_FALSE(tabDot(2));

    // A hire finishes the first step of the companions' line; its claim moves the line to the next step.
    showTab(3);
    standin::countBackTask(account(), "hire");
    settle();
    EXPECT_TRUE(tabDot(3));
    const auto lines = InfoBackAchieve::getList(*InfoBack::getEvent(backID), InfoBackAchieve::FULL);
    // The list puts lines with a finished step first, so the hire's line is at the front and
    // flag_list[1] on the page is the same line. After the claim the front is row 202, the next
    // step.
    ASSERT_EQ(lines.front().row.id(), 201) << "the finished line stands first";
    EXPECT_TRUE(isShown("frame_back.page_3.flag_list[1].reward_selected"));
    shot("back_full");
    const auto diamonds = standin::held(account(), kDiamonds);
    tap("frame_back.page_3.flag_list[1].flag_reward");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("成就奖励"));
    tapOutside();
    settle();
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 50);
    EXPECT_FALSE(tabDot(3));
    EXPECT_EQ(InfoBackAchieve::getList(*InfoBack::getEvent(backID), InfoBackAchieve::FULL).front().row.id(), 202);
    // The stage's reward is still to be had, yet the total is 0, because the stage takes no part
    // in the dots.
    EXPECT_EQ(InfoBack::countRedot(*InfoBack::getEvent(backID)), 0);
    EXPECT_FALSE(isShown("frame_dungeon.mainTaskUI.redot_back"));

    showTab(4);
    EXPECT_TRUE(isShown("frame_back.page_4.flag_reward_times"));
    EXPECT_FALSE(isShown("frame_back.page_4.label_reward_already"));
    shot("back_stage");
    // Read again just before entering, since the claims above have changed the gold.
    const auto before = standin::held(account(), kGold);
    tap("frame_back.page_4.bt_enter");
    // Entering changes the scene, so the test waits for the party on the new map and not just for
    // the window to come to rest.
    awaitParty();
    EXPECT_EQ(InfoDungeon::getStage().type, StageType::BACK);
    EXPECT_EQ(standin::held(account(), kGold), before + 5000) << "the week's stage reward";
    EXPECT_NE(InfoBack::getEvent(backID)->stage_rewarded, 0);
}

TEST_F(PassJourney, TheReturningScreenReadsInEnglish) {
    setLanguage("en");
    setViewSize(960, 640);
    standInCamp();
    standin::makeReturning(account());
    // A finished line gives page 3 its claimable state, so the texts of that state are swept as
    // well.
    standin::countBackTask(account(), "hire");
    settle();
    openBack();
    for (int tab = 1; tab <= 4; ++tab) {
        if (tab > 1) showTab(tab);
        shot(fmt::format("back_tab_{}_en", tab));
        EXPECT_TRUE(showsNoChinese()) << "tab " << tab;
    }
}

TEST_F(PassJourney, AnEventWithoutAStageHasThreeTabsAndClosesAfterItsDays) {
    standInCamp();
    // The 2 picks the event that has no stage, hence three tabs and not four.
    const std::int64_t backID = standin::makeReturning(account(), 2);
    settle();
    const InfoBack::Event event = InfoBack::getEvent(backID);
    ASSERT_TRUE(event);
    EXPECT_EQ(InfoBack::getTabList(*event).size(), 3U);
    EXPECT_EQ(InfoBack::getCurrent(), event);
    EXPECT_EQ(InfoBackRecord::getList(2).size(), 3U);
    // An id that no event has must read as closed, with no days left and no days signed, and must
    // not fail.
    EXPECT_FALSE(InfoBack::checkOpening(backID + 100).open);
    EXPECT_FALSE(InfoBack::checkOpening(backID + 100).daysLeft);
    EXPECT_EQ(InfoBackRecord::getDays(backID + 100), 0);

    // Six days on it is open with a day left; on the seventh day after its first it is closed.
    event->create_time = event->create_time - 6 * 86400;
    // `event` is the client's own record, so moving its create_time back changes what
    // checkOpening() finds. Of 7 days, six gone leave 1 and the event is still open; the further
    // day taken off below leaves none and closes it.
    EXPECT_EQ(InfoBack::checkOpening(backID).daysLeft, 1);
    EXPECT_TRUE(InfoBack::checkOpening(backID).open);
    event->create_time = event->create_time - 86400;
    EXPECT_FALSE(InfoBack::checkOpening(backID).open);
    EXPECT_FALSE(InfoBack::getCurrent());
}

namespace {

/// How much of its bar a tagged bar of the layout fills.
double filled(const Ref<engine::Node>& node, const std::string& tag) {
    // The node must be a UILayout that has a bar under this tag.
    auto& ui = *node.as<UILayout>();
    const auto& bar = ui.createBarByTag(tag);
    // The fill keeps its full width and a clip box cuts it, so the share is the one width over the
    // other: a clip of 30 on a fill of 120 gives 0.25, and 1 is a full bar.
    return bar.clip->getClipRect().width / bar.fill.width;
}

}

/// Steps of heat that all begin at 0 leave the hint's scale no room, and a task with nothing to reach: both read full
/// rather than divide by nothing.
TEST_F(PassJourney, AHeatScaleWithoutRoomAndATaskWithoutATargetReadFull) {
    // Patched before the camp is entered and the windows are built. With steps 2 and 3 also
    // beginning at 0, the scale runs from 0 to 0.
    patchSheet("bp_heat", "2", "num", Cell::parse("0"));
    patchSheet("bp_heat", "3", "num", Cell::parse("0"));
    patchSheet("bp_achieve", "201", "num", Cell::parse("0"));
    standInCamp();
    InfoBpAchieve::checkRefresh();
    settle();
    openPass();
    tap("frame_bp.mini.hint");
    settle();
    ASSERT_EQ(topPopUp(), "frame_bp_hint");
    EXPECT_DOUBLE_EQ(filled(find("frame_bp_hint"), "bar"), 1);
    tapOutside();
    settle();
    tap("frame_bp.flag_tag_list[2].unselected");
    settle();
    const std::string weekly = taskRow(201);
    EXPECT_DOUBLE_EQ(filled(find(weekly), "count_bar"), 1);
    // A count of 0 reaches a target of 0, so the task can be claimed though nothing was counted
    // for it.
    EXPECT_TRUE(isShown(weekly + ".bt_exp"));
    EXPECT_EQ(text(weekly + ".flag_count"), "0/0");
}

TEST_F(PassJourney, AClaimAtThreeAndOneAtFiveFallOnTwoDaysWhileWithinADayTheGuardSendsNothing) {
    // The next Wednesday at 03:00 in the server's zone. The guard's day begins at 04:00 and the weekly task resets on
    // Mondays, so the weekly task stays finished and unclaimed from 03:00 to 05:00 while its claims are lost.
    const double zone = server().options().zoneOffset;
    // The index of tomorrow in the server's zone, so the clock only moves forward. With Thursday
    // as day 0, (day + 3) % 7 gives 0 for a Monday and 2 for a Wednesday: day 6 gives 9 % 7 = 2.
    auto day = static_cast<std::int64_t>(std::floor((server().now() + zone) / Time::SECONDS_PER_DAY)) + 1;
    while ((day + 3) % 7 != 2) ++day; // day 0 was a Thursday
    // Takes the zone off again to get back to server time. In a zone of +8 hours, local midnight
    // is 16:00 of the day before.
    const double wednesday = static_cast<double>(day * Time::SECONDS_PER_DAY) - zone;
    setNow(wednesday + 3 * Time::SECONDS_PER_HOUR);
    standInCamp();
    InfoBpAchieve::checkRefresh();
    settle();
    // Ten smithings finish the weekly task, where one was enough for the daily.
    standin::countBpTask(account(), "enhance", 10);
    settle();
    openPass();
    tap("frame_bp.flag_tag_list[2].unselected");
    settle();
    const auto claims = [&] { return requests<proto::bp_achieve_get_exp>().size(); };

    ignoreNext<proto::bp_achieve_get_exp>();
    tap(taskRow(kWeeklySmithing) + ".bt_exp");
    settle();
    EXPECT_EQ(claims(), 1U);
    // Outlasts the one-second hold between claims, so that the day guard alone can stop the next
    // tap.
    wait(1.1);
    // 03:54, still before the guard's day turns at 04:00.
    setNow(wednesday + 3.9 * Time::SECONDS_PER_HOUR);
    tap(taskRow(kWeeklySmithing) + ".bt_exp");
    settle();
    EXPECT_EQ(claims(), 1U) << "the same day index, though the claim was never answered";

    wait(1.1);
    setNow(wednesday + 5 * Time::SECONDS_PER_HOUR);
    ASSERT_TRUE(isShown(taskRow(kWeeklySmithing) + ".bt_exp"));
    tap(taskRow(kWeeklySmithing) + ".bt_exp");
    settle();
    EXPECT_EQ(claims(), 2U) << "05:00 is of the next day index";
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"奖励已领取"});
    EXPECT_TRUE(isShown(taskRow(kWeeklySmithing) + ".bt_exp_already"));
}

TEST_F(PassJourney, AHeatSheetOfOneStepNamesItsStepAndFillsTheBarWithoutMarks) {
    provideFile("res/data/bp_heat.csv", Zlib::compress("id,num,rmb_type,color,goods_count,name,goods_name,goods_desc\n"
                                                       "1,0,bp,,1,平静,进阶通行证,解锁通行证的付费奖励\n",
                                                       Zlib::Framing::Wrapped));
    // Sheets that were already parsed are kept, so the cache is cleared once the new file is in
    // place and before the camp and the pass window read it.
    CsvParser::clearCache();
    standInCamp();
    openPass();
    EXPECT_EQ(text("frame_bp.mini.flag_heat"), "热度：平静");
    tap("frame_bp.mini.hint");
    settle();
    ASSERT_EQ(topPopUp(), "frame_bp_hint");
    EXPECT_EQ(text("frame_bp_hint.flag_current"), "当前热度：平静");
    EXPECT_FALSE(isShown("frame_bp_hint.mark_1")) << "no scale to mark";
    EXPECT_DOUBLE_EQ(filled(find("frame_bp_hint"), "bar"), 1) << "a scale without room reads full";
    shot("bp_hint_one_step");
}

TEST_F(PassJourney, TheSecondSeasonShowsAHeroAndACardShowcaseStandsInItsFrame) {
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        // The camp's log-in pages are kept off as of the day the camp is entered, four weeks on the second time.
        account().state<proto::varsInfo>().ignore_record = "";
        standInCamp();
        const InfoBp::Pass first = InfoBp::getCurrent();
        ASSERT_TRUE(first);
        // Needed in the first round alone: the clock stays moved, so the second round finds season
        // two running already. A minute past the end puts the time clearly beyond the first
        // season.
        if (first->base_id == 1) setNow(static_cast<double>(*first->etime) + 60);
        settle();
        ASSERT_TRUE(pass());
        ASSERT_EQ(pass()->base_id, 2) << "the second season has begun";
        openPass();
        ASSERT_TRUE(find("frame_bp.unit").as<Hero>()) << "season two shows a hero";
        EXPECT_FALSE(isShown("frame_bp.card_border"));
        EXPECT_EQ(text("frame_bp.flag_show_name"), std::string(lang) == "cn" ? "季节英雄" : "The season's hero");
        // Two taps in a row, with no settling between them, to see that the showcase bears a
        // second tap while it answers the first.
        tap("frame_bp.show_bg");
        tap("frame_bp.show_bg");
        settle();
        tap("frame_bp.bt_detail");
        settle();
        EXPECT_EQ(topPopUp(), "frame_bp") << "a template that is no hero of the sheet has no detail";
        shot(std::string("bp_hero_showcase_") + lang);
        // Closes the pass window, so that the next round starts from the bare camp and the card
        // showcase below gets a window built anew.
        tapOutside();
        settle();
    }

    // A card showcase: no unit, the card in its quality's frame, and its preview from the detail button.
    patchSheet("bp", "2", "show_type", 3);
    patchSheet("bp", "2", "show_id", 5003);
    openPass();
    EXPECT_FALSE(isShown("frame_bp.unit"));
    EXPECT_TRUE(isShown("frame_bp.card_border"));
    EXPECT_TRUE(isShown("frame_bp.card_bg"));
    tap("frame_bp.show_bg");
    settle();
    shot("bp_card_showcase_en");
    tap("frame_bp.bt_detail");
    settle();
    // Checks that something opened over the pass window, without tying the test to the preview's
    // name.
    EXPECT_NE(topPopUp(), "frame_bp") << "the card's preview";
}
