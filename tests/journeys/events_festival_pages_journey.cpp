// The festivals' own pages, opened directly: the list of festivals in exchange with its page, times and buttons, the
// toast when none is, the stage page with the rewards left, and the festivals' cells.
#include "driver/game_fixture.h"
#include "model/actv/info_actv_stage.h"
#include "model/dungeon/info_dungeon.h"
#include "model/festival/info_festival.h"
#include "proto/actv.h"
#include "proto/festival.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/actv.h"
#include "ui/labels.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/actv/frame_actv.h"
#include "view/festival/festival_lists.h"
#include "view/festival/frame_festival.h"
#include "view/festival/frame_festival_stage.h"
#include "world/unit/player.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kHour = 3600;
constexpr int kFestivalActivity = 110;
constexpr int kStageActivity = 204;
constexpr int kLanternWalk = 6004;
/// The gap between the page's buttons.
constexpr double kButtonGap = 15;

class EventsJourneyFestivalPages : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        now_ = static_cast<std::int64_t>(server().now());
    }

    /// The festival has run for an hour and runs a day more, with its exchange `shopHours` beyond its start; the stage
    /// activity that offers the festival's stage runs beside it.
    void putActivities(std::int64_t shopHours = 48) {
        standin::putActivity(server(),
                             {.id = kFestivalActivity,
                              .title = "cn:火炬节|en:Torch Festival",
                              .page = standin::activityPicture(server(), "festival_page"),
                              .pre_time = now_ - kHour,
                              .stime = now_ - kHour,
                              .etime = now_ + 24 * kHour,
                              .shop_time = now_ - kHour + shopHours * kHour},
                             {GameConfig::ACTV_TYPE::festival});
        standin::putActivity(server(),
                             {.id = kStageActivity,
                              .title = "cn:灯笼夜行|en:The Lantern Walk",
                              .pre_time = now_ - kHour,
                              .stime = now_ - kHour,
                              .etime = now_ + 24 * kHour},
                             {GameConfig::ACTV_TYPE::stage});
        account().state<proto::actvStageRecords>().list.edit().push_back(
            {.actv_id = kStageActivity, .current = kLanternWalk, .award_num = 3});
    }

    /// The colour of the first label of a cell's reward count that reads `number`.
    engine::Color colourOf(const std::string& cell, const std::string& number) const {
        for (const Ref<engine::Node>& piece : screen(cell)->getLabelsOnFlag("flag_reward_times")) {
            const auto label = piece.as<PlacedLabel>();
            if (label && label->getText() == number) return label->getStyle().color;
        }
        return {};
    }

    /// The camp is built again in English, as the settings screen does after a change of language.
    void inEnglish() {
        setLanguage("en");
        InfoDungeon::enterCamp();
        awaitParty();
        settle();
    }

    void openList() {
        FRAME_festival::open(kFestivalActivity);
        settle();
        ASSERT_EQ(topPopUp(), "frame_festival");
    }

    /// The right edge of a button of the list's page, in the page's frame.
    double rightOf(const std::string& button) const {
        return screen("frame_festival")->component(button)->rect().right();
    }
    double widthOf(const std::string& button) const { return screen("frame_festival")->component(button)->width; }
    double navX() const { return screen("frame_festival")->flag("flag_nav").x; }

    /// The activities window is open on the page of the festival's stage.
    void expectTheStagesPage() {
        ASSERT_EQ(topPopUp(), "frame_actv");
        EXPECT_TRUE(isShown("frame_actv.FRAME_actv_stage"));
        EXPECT_EQ(text("frame_actv.FRAME_actv_stage.flag_name"), "灯笼夜行");
    }

    std::int64_t now_ = 0;
};

TEST_F(EventsJourneyFestivalPages, TheListShowsTheFestivalsPageTimesAndItsWays) {
    putActivities();
    standInCamp();
    openList();
    EXPECT_TRUE(isShown("frame_festival.flag_tag_list[1].selected"));
    EXPECT_EQ(text("frame_festival.flag_tag_list[1].selected"), "火炬节");
    EXPECT_THAT(text("frame_festival.flag_time_shop"), testing::StartsWith("兑换截止时间："));
    EXPECT_THAT(text("frame_festival.flag_time_shop"), testing::Not(testing::HasSubstr("同活动结束时间")));
    ASSERT_TRUE(isShown("frame_festival.bt_go"));
    ASSERT_TRUE(isShown("frame_festival.bt_stage"));
    // The host's button at the navigation flag, the stage's to its left.
    EXPECT_NEAR(rightOf("bt_go"), navX(), 1);
    EXPECT_NEAR(rightOf("bt_stage"), navX() - widthOf("bt_go") - kButtonGap, 1);
    shot("festival_list_cn");

    tap("frame_festival.bt_info");
    settle();
    EXPECT_EQ(topPopUp(), "frame_festival_preview");
    PopManager::close();
    settle();

    tap("frame_festival.bt_stage");
    settle();
    expectTheStagesPage();
    PopManager::close();
    settle();

    PopManager::closeAll();
    inEnglish();
    openList();
    EXPECT_EQ(text("frame_festival.flag_tag_list[1].selected"), "Torch Festival");
    shot("festival_list_en");
    EXPECT_TRUE(showsNoChinese());
    // The times stand inside their box, clear of its edges, in both languages.
    const engine::Rect box = find("frame_festival.time_bg")->getScreenBox();
    for (const char* time : {"flag_time_start", "flag_time_end", "flag_time_shop"}) {
        for (const auto& label : screen("frame_festival")->getLabelsOnFlag(time)) {
            const engine::Rect words = label->getScreenBox();
            EXPECT_TRUE(words.x >= box.x + 8 && words.right() <= box.right() - 8)
                << time << " at " << testing::PrintToString(words) << " in " << testing::PrintToString(box);
        }
    }
    // The times' box lies on the festival's picture, which reaches down to the buttons: no empty band stands beside
    // the times or under them.
    const engine::Rect picture = find("frame_festival.frame")->getScreenBox();
    EXPECT_TRUE(box.x >= picture.x && box.right() <= picture.right() && box.y >= picture.y &&
                box.top() <= picture.top())
        << "the times " << testing::PrintToString(box) << " beside the picture " << testing::PrintToString(picture);
    const engine::Rect go = find("frame_festival.bt_go")->getScreenBox();
    EXPECT_LE(picture.y - go.top(), 24) << "the picture " << testing::PrintToString(picture) << " above the buttons "
                                        << testing::PrintToString(go);

    // The host's button walks there and closes the list.
    tap("frame_festival.bt_go");
    settle();
    EXPECT_NE(topPopUp(), "frame_festival");
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.nav_festival.button_1")) << "at the host";
}

TEST_F(EventsJourneyFestivalPages, WithoutAFestivalInExchangeOnlyAToastShows) {
    standInCamp();
    FRAME_festival::open(kFestivalActivity);
    settle();
    EXPECT_NE(topPopUp(), "frame_festival");
    EXPECT_THAT(takeToasts(), testing::Contains("当前没有节日活动"));
}

/// A festival without a host, whose exchange ends with it: the stage's button takes the first place.
TEST_F(EventsJourneyFestivalPages, AHostlessFestivalExchangingUntilItsEndPutsTheStageFirst) {
    patchSheet(InfoFestival::kSheet, "1", "npc", Cell());
    putActivities(25);
    standInCamp();
    openList();
    EXPECT_EQ(text("frame_festival.flag_time_shop"), "兑换截止时间：同活动结束时间");
    EXPECT_FALSE(isShown("frame_festival.bt_go"));
    ASSERT_TRUE(isShown("frame_festival.bt_stage"));
    EXPECT_NEAR(rightOf("bt_stage"), navX(), 1);
    shot("festival_list_hostless_cn");
}

TEST_F(EventsJourneyFestivalPages, TheStagePageCountsTheRewardsLeftAndLeadsToTheStage) {
    putActivities();
    standInCamp();
    FRAME_festival_stage::open();
    settle();
    ASSERT_EQ(topPopUp(), "frame_festival_stage");
    const std::string cell = "frame_festival_stage.flag_list[1]";
    EXPECT_EQ(text(cell + ".flag_name"), "灯笼夜行");
    EXPECT_EQ(text(cell + ".flag_reward_times"), "今日剩余奖励次数：3/3");
    EXPECT_EQ(colourOf(cell, "3"), Style::font3) << "the rewards left";
    EXPECT_EQ(text(cell + ".flag_reward_type"), "每日0点刷新");
    EXPECT_THAT(text(cell + ".flag_time_end"), testing::StartsWith("结束时间："));
    shot("festival_stage_cn");

    // Today's three rewards given: none is left, and the count turns red.
    InfoActvStage::sync({.list = std::vector{proto::actvStageRecord{
                             .actv_id = kStageActivity, .reward_count = 3, .reward_time = now_, .award_num = 3}}});
    PopManager::closeAll();
    FRAME_festival_stage::open();
    settle();
    EXPECT_EQ(text(cell + ".flag_reward_times"), "今日剩余奖励次数：0/3");
    EXPECT_EQ(colourOf(cell, "0"), Style::disableColor);

    tap(cell + ".bt_go");
    settle();
    expectTheStagesPage();

    PopManager::closeAll();
    inEnglish();
    FRAME_festival_stage::open();
    settle();
    EXPECT_EQ(text(cell + ".flag_reward_type"), "Resets daily at midnight");
    shot("festival_stage_en");
    EXPECT_TRUE(showsNoChinese());
}

/// A festival's cell is as high as its picture, and its name and button rise with a picture taller than the layout's.
TEST_F(EventsJourneyFestivalPages, AFestivalsCellIsAsHighAsItsPicture) {
    putActivities();
    standInCamp();
    FRAME_festival_stage::open();
    settle();
    const Ref<UILayout> page = screen("frame_festival_stage");
    const auto festivals = make<LIST_festival>(page->flag("flag_list").rect());
    page->addChild(festivals, UILayout::kLabelDepth);
    festivals->setItems(InfoFestival::getFestivalTabs());
    settle();
    const Ref<UILayout> cell = festivals->getCellUI(1);
    ASSERT_TRUE(cell);
    const UIFlag& picture = cell->flag("flag_bg");
    const double extra = picture.height - picture.originalHeight;
    EXPECT_GT(extra, 0) << "the festival's picture is taller than the layout's place";
    EXPECT_DOUBLE_EQ(cell->flag("flag_name").y, cell->flag("flag_name").originalY + extra);
    EXPECT_DOUBLE_EQ(cell->component("bt_go")->y, cell->component("bt_go")->originalY + extra / 2);
    EXPECT_EQ(text("frame_festival_stage.flag_list[1].flag_name"), "灯笼夜行") << "the stage's cell rises alike";
    EXPECT_TRUE(cell->component("bt_go")->isVisible()) << "the festival has a host";
    shot("festival_cells_cn");
}

/// The festival's picture shows whole on both its pages, in every window's shape: the festivals' page draws all of it,
/// and the activities window, whose place is lower, cuts off only night sky and ground, none of the lanterns, the
/// rocket, the firework or the popper, whose crimson and blue the scene itself does not hold.
TEST_F(EventsJourneyFestivalPages, ThePagesPictureShowsWholeOnBothPages) {
    putActivities();
    for (const auto& [width, height] : {std::pair{1136, 640}, {720, 720}}) {
        SCOPED_TRACE(fmt::format("{}x{}", width, height));
        setViewSize(width, height);
        standInCamp();
        FRAME_actv::open(kFestivalActivity);
        settle();
        const auto events = find("frame_actv.FRAME_actv_main").as<UILayout>();
        ASSERT_TRUE(events->getComponentByTag<engine::Node>("pic_mask__pic"));
        const engine::Size shownThere = events->component("pic_mask")->rect().size();
        shot(fmt::format("festival_events_page_{}x{}", width, height));
        PopManager::closeAll();
        settle();

        openList();
        const auto page = screen("frame_festival");
        const auto picture = page->getComponentByTag<engine::Node>("pic_mask__pic");
        ASSERT_TRUE(picture);
        // The picture stands in a window that cuts it to its place.
        Ref<engine::Node> sprite = picture;
        while (sprite->getScreenBox().height <= 0 && !sprite->getChildren().empty()) {
            sprite = sprite->getChildren().front();
        }
        const engine::Rect drawn = sprite->getScreenBox();
        const engine::Rect place = page->getTransformToScreen().bounds(page->component("pic_mask")->rect());
        ASSERT_GT(drawn.height, 0);
        EXPECT_LE(drawn.width - place.width, 0.02 * drawn.width) << "cut at its sides";
        EXPECT_LE(drawn.height - place.height, 0.02 * drawn.height) << "cut above and below";
        shot(fmt::format("festival_list_{}x{}", width, height));

        // The bands above and below what the activities window shows, on the screen: both places are as wide, so the
        // activities window draws the picture as large and shows a band of its height.
        ASSERT_NEAR(shownThere.width, page->component("pic_mask")->rect().width, 1);
        const double shown = drawn.width * shownThere.height / shownThere.width;
        const double band = (drawn.height - shown) / 2;
        // The help button stands over the picture's upper right corner.
        const engine::Rect help = find("frame_festival.bt_info")->getScreenBox();
        int pieces = 0;
        for (const auto& [from, to] : {std::pair{drawn.y, drawn.y + band}, {drawn.top() - band, drawn.top()}}) {
            for (double y = from + 1; y < to - 1; y += 2) {
                for (double x = place.x + 2; x < place.right() - 2; x += 2) {
                    if (help.contains({x, y})) continue;
                    const engine::Color c = pixel({x, y});
                    const bool crimson = c.r > c.g + 70 && c.r > c.b + 40 && c.g < 90;
                    const bool blue = c.b > c.r + 60 && c.b > c.g + 30;
                    if (crimson || blue) ++pieces;
                }
            }
        }
        EXPECT_EQ(pieces, 0) << "points of the pieces in the bands of " << band
                             << " px that the activities window cuts";
        PopManager::closeAll();
        settle();
    }
}

}
