#include "driver/game_fixture.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "proto/core.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/core/frame_core_reward.h"
#include "world/battle/war_machine.h"

#include <gmock/gmock.h>

namespace {

constexpr int kAltar = 10021;
/// Where the altar appears.
constexpr int kAltarLayer = 4;
/// Long enough for any wave of a small party.
constexpr double kWaveSeconds = 240;

class ChallengesJourney : public GameFixture {
protected:
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    void openHub() {
        walkUpTo(kAltar);
        tap("frame_dungeon.nav_artifact.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_core");
    }

    /// A picture of what is shown, in the language of the play.
    void shotBoth(const std::string& name) {
        settle();
        shot(fmt::format("{}_{}", name, lang_));
    }

    bool toasted(const char* text) {
        const std::vector<std::string> toasts = takeToasts();
        return std::ranges::find(toasts, getSrcText(text)) != toasts.end();
    }

    /// The whole trial, in one language: every screen is opened in it.
    void playCoreTrial(const std::string& lang);
    void visitHubBeforeFighting();
    void pickABoon();
    void claimTheWeek();

    std::string lang_ = "cn";
};

void ChallengesJourney::visitHubBeforeFighting() {
    openHub();
    shotBoth("core_hub");
    tap("frame_core.claim_grey_pb");
    settle();
    EXPECT_TRUE(toasted("需要挑战至少一次"));
    tap("frame_core.hint");
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_rule");
    shotBoth("core_rule");
    closeTop();
    tap("frame_core.ranking_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_ranking");
    wait(1);
    shotBoth("core_ranking_before");
    closeTop();
}

void ChallengesJourney::pickABoon() {
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_core_reward"; }, 3 * kWaveSeconds));
    EXPECT_EQ(InfoCore::run().wave, 3);
    shotBoth("core_pick");
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(topPopUp(), "frame_core_reward") << "only a pick closes it";
    tap("frame_core_reward.confirm_pb");
    settle();
    EXPECT_TRUE(toasted("请选择奖励"));
    tap("frame_core_reward.flag_list[2].bg");
    settle();
    const auto pick = find("frame_core_reward").as<FRAME_core_reward>();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->selected(), 2);
    EXPECT_TRUE(isShown("frame_core_reward.flag_list[2].selected"));
    tap("frame_core_reward.confirm_pb");
    settle();
    ASSERT_NE(topPopUp(), "frame_core_reward");
    ASSERT_EQ(InfoCore::run().buffs.size(), 1U);
    EXPECT_EQ(requests<proto::core_wave_select_buff>().size(), 1U);

    tap("frame_dungeon_battle.frame_core_battle.view_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_buffs");
    shotBoth("core_buffs");
    closeTop();
}

void ChallengesJourney::claimTheWeek() {
    openHub();
    shotBoth("core_hub_fought");
    tap("frame_core.claim_pb");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(InfoCore::countRedot(), 0);
    closeTop();
    tap("frame_core.claim_grey_pb");
    settle();
    EXPECT_TRUE(toasted("本周已经领取过奖励"));
    EXPECT_EQ(requests<proto::core_reward>().size(), 1U) << "the weekly reward pays once";

    tap("frame_core.ranking_pb");
    settle();
    wait(1);
    shotBoth("core_ranking_after");
    EXPECT_GT(InfoCore::getMyRank(InfoCore::getWeekID()), 0);
}

void ChallengesJourney::playCoreTrial(const std::string& lang) {
    lang_ = lang;
    setLanguage(lang);
    account().state<proto::abyssProgress>().abyss_max_layer = kAltarLayer;
    hireParty(3);
    standInCamp();
    visitHubBeforeFighting();

    tap("frame_core.enter_pb");
    ASSERT_TRUE(waitUntil([] { return InfoCore::run().wave >= 1; }, 30));
    settle();
    shotBoth("core_battle");
    pickABoon();

    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_core_over"; }, 3 * kWaveSeconds));
    EXPECT_GE(InfoCore::getCurrentData().best_wave, 4);
    shotBoth("core_over");
    tap("frame_core_over.confirm_pb");
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::isCamp(); }, 30));
    settle();
    claimTheWeek();
}

TEST_F(ChallengesJourney, TheCoreTrialClearsWavesPicksABoonFallsAndPaysItsWeeklyRewardOnce) {
    playCoreTrial("cn");
}

TEST_F(ChallengesJourney, TheCoreTrialInEnglish) {
    playCoreTrial("en");
}

}

namespace {

TEST_F(ChallengesJourney, ThePickClosesOnlyWithAPickAndChoosesByChanceWhenTimeRunsOut) {
    logIn();
    std::vector<int> picked;
    const std::vector<Row> offered = InfoCore::getWaveRewards(3);
    ASSERT_EQ(offered.size(), 3U);
    FRAME_core_reward::open(offered, [&](const Row& row) { picked.push_back(row.id()); });
    const double opened = Time::lifeTime();
    settle();
    pressKey(engine::Key::Back);
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_reward") << "a key does not close it";

    const auto pick = find("frame_core_reward").as<FRAME_core_reward>();
    ASSERT_TRUE(pick);
    const double countdown = CsvParser::getCsvData("config", "core_reward_wait").number("value");
    ASSERT_TRUE(waitUntil([&] { return pick->phase() != FRAME_core_reward::Phase::Choosing; }, countdown + 1));
    EXPECT_NEAR(Time::lifeTime() - opened, countdown, 0.2);
    EXPECT_EQ(pick->phase(), FRAME_core_reward::Phase::Ending);
    ASSERT_TRUE(pick->selected()) << "chosen by chance";
    tap("frame_core_reward.flag_list[1].bg");
    EXPECT_EQ(pick->selected(), 1) << "the choice may still change while it ends";
    wait(0.5);
    EXPECT_EQ(topPopUp(), "frame_core_reward");
    wait(0.6);
    EXPECT_NE(topPopUp(), "frame_core_reward") << "a second after the countdown";
    EXPECT_THAT(picked, testing::ElementsAre(offered[0].id()));
}

}
