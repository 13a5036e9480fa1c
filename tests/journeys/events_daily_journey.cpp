// The daily page from the bottom bar: the day's rows with their quotas, a milestone claimed, a row that walks the
// player to its building, and the tower's row, which leads to the wild map only from the camp.
#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/maruka/info_maruka.h"
#include "proto/abyss.h"
#include "proto/guide.h"
#include "proto/maruka.h"
#include "proto/naraka.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "ui/pop_manager.h"
#include "view/maruka/frame_maruka.h"
#include "world/unit/player.h"

namespace {

constexpr int kNarakaLayer = 5;
/// The naraka's rewarded tries of a day, all of them spent.
constexpr int kNarakaTries = 3;
/// Reached at one point, which the naraka's spent tries give.
constexpr int kFirstMilestone = 1;

class EventsJourneyDaily : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        account().state<proto::abyssProgress>().abyss_max_layer = kNarakaLayer;
        account().state<proto::narakaInfo>() = {.reward_count = kNarakaTries,
                                                .reward_time = static_cast<std::int64_t>(server().now())};
    }

    /// With the quest board, the travel office and the arena built, every row shows.
    void buildAll() {
        for (const int tag : {InfoBuilding::TAG::KANBAN, InfoBuilding::TAG::TRAVEL, InfoBuilding::TAG::ARENA})
            standin::setBuildingLevel(account(), tag, 1);
    }

    void openPage(const std::string& lang = "cn") {
        setLanguage(lang);
        standInCamp();
        settle();
        tap("frame_dungeon.bottomUI.bt_maruka");
        settle();
        ASSERT_EQ(topPopUp(), "frame_maruka");
    }
};

TEST_F(EventsJourneyDaily, TheRowsCountTheDayAndAReachedMilestoneIsClaimedOnce) {
    buildAll();
    openPage();
    shot("daily_page_cn");
    const auto [points, most] = InfoMaruka::getDailyProgress();
    ASSERT_GE(points, 1) << "the naraka's tries are spent";
    EXPECT_EQ(text("frame_maruka.flag_points"), fmt::format("今日进度 {}/{}", points, most));
    EXPECT_EQ(text("frame_maruka.times_naraka"), fmt::format("{0}/{0}", kNarakaTries));

    tap("frame_maruka.reward[1].bg");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    shot("daily_milestone_claimed_cn");
    PopManager::close();
    settle();
    EXPECT_TRUE(InfoMaruka::getDailyRewardAlready(kFirstMilestone));
    tap("frame_maruka.reward[1].bg");
    settle();
    EXPECT_EQ(requests<proto::maruka_get_reward>().size(), 1u) << "a claimed milestone does nothing";

    tap("frame_maruka.reward[3].bg");
    settle();
    EXPECT_EQ(topPopUp(), "frame_reward_preview") << "one not reached shows what it gives";
    PopManager::close();
    settle();
}

/// The stars count the day's points over the milestones' span, each over the place of a milestone of its points; a
/// star for a point that the day cannot give, with fewer activities open than the span stands for, is faint.
TEST_F(EventsJourneyDaily, EachStarStandsOverItsMilestoneAndThoseTheDayCannotGiveAreFaint) {
    openPage();
    const auto [points, most] = InfoMaruka::getDailyProgress();
    ASSERT_LT(most, FRAME_maruka::kBarPoints) << "without the arena the day gives fewer points than the span";
    const auto middleOf = [this](const std::string& path) { return find(path)->getScreenBox().center().x; };
    const auto milestones = CsvParser::getCsvList(InfoMaruka::kRewardSheet);
    for (size_t index = 0; index < milestones.size(); ++index) {
        const int point = milestones[index].integer("point");
        if (point < 1) continue;
        EXPECT_NEAR(middleOf(fmt::format("frame_maruka.mark_{}", point)),
                    middleOf(fmt::format("frame_maruka.reward[{}].icon", index + 1)), 1)
            << "the milestone of " << point << " points";
    }
    for (int n = 1; n <= FRAME_maruka::kBarPoints; ++n) {
        EXPECT_EQ(isShown(fmt::format("frame_maruka.target_{}", n)), points >= n) << "star " << n;
        EXPECT_EQ(find(fmt::format("frame_maruka.mark_{}", n))->getOpacity() == 255, n <= most) << "star " << n;
    }
    shot("daily_page_stars_cn");
}

TEST_F(EventsJourneyDaily, TheBoardAndTheTravellerCountFromTheStartAndAHiddenRowLeavesNoGap) {
    openPage();
    EXPECT_TRUE(isShown("frame_maruka.bg_kanban")) << "the notice board stands in every camp";
    EXPECT_TRUE(isShown("frame_maruka.bg_travel")) << "and so does the traveller";
    EXPECT_FALSE(isShown("frame_maruka.bg_arena")) << "the arena waits for its charter";

    std::vector<engine::Rect> shown;
    for (const char* tag : {"likes", "kanban", "travel", "arena", "tower", "naraka"}) {
        const std::string row = fmt::format("frame_maruka.bg_{}", tag);
        if (!isShown(row)) continue;
        shown.push_back(find(row)->getScreenBox());
        const engine::Rect count = find(fmt::format("frame_maruka.times_{}", tag))->getScreenBox();
        EXPECT_GE(count.y, shown.back().y) << tag << "'s count stays in its row";
        EXPECT_LE(count.y + count.height, shown.back().y + shown.back().height) << tag;
    }
    ASSERT_GE(shown.size(), 4u);
    const double pitch = shown[1].y - shown[0].y;
    for (size_t n = 1; n < shown.size(); ++n) EXPECT_DOUBLE_EQ(shown[n].y - shown[n - 1].y, pitch) << "row " << n;
    EXPECT_EQ(InfoMaruka::getDailyProgress().total, static_cast<int>(shown.size()) - 1)
        << "every shown row but the likes counts towards the day's points";
    shot("daily_page_unbuilt_arena_cn");
}

/// The rows end before the likes panel and the buttons beside them begin, whose edges they would otherwise run under.
TEST_F(EventsJourneyDaily, TheRowsStandClearOfThePanelAndTheButtonsBesideThem) {
    buildAll();
    openPage();
    const double besideLeft =
        std::min({find("frame_maruka.bg_received")->getScreenBox().x, find("frame_maruka.bg_achieve")->getScreenBox().x,
                  find("frame_maruka.bg_manual")->getScreenBox().x});
    for (const char* tag : {"likes", "kanban", "travel", "arena", "tower", "naraka"}) {
        const engine::Rect row = find(fmt::format("frame_maruka.bg_{}", tag))->getScreenBox();
        EXPECT_LT(row.right(), besideLeft) << tag << "'s row runs under what stands beside it";
    }
    const engine::Rect window = find("frame_maruka.bg")->getScreenBox();
    EXPECT_GT(find("frame_maruka.bg_likes")->getScreenBox().x, window.x) << "the rows start inside the window";
    EXPECT_LT(find("frame_maruka.bg_achieve")->getScreenBox().right(), window.right()) << "the buttons end inside it";
}

TEST_F(EventsJourneyDaily, ARowWalksThePlayerToItsBuildingAndClosesThePage) {
    openPage();
    const MapPoint before = Player::current->position();
    tap("frame_maruka.bg_likes");
    EXPECT_EQ(topPopUp(), "") << "the page closes once the walk begins";
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
    settle();
    EXPECT_NE(Player::current->position(), before);
    EXPECT_TRUE(isShown("frame_dungeon.nav_bard.button_1")) << "at the bard";
}

TEST_F(EventsJourneyDaily, TheDailyPageInEnglish) {
    buildAll();
    openPage("en");
    EXPECT_TRUE(showsNoChinese());
    shot("daily_page_en");
}

}
