#include "driver/game_fixture.h"
#include "model/achieve/info_achieve.h"
#include "model/maruka/info_maruka.h"
#include "proto/maruka.h"
#include "proto/naraka.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

/// Where the naraka opens, and the tower with it in this test; in the pack the tower is open from the start.
constexpr int kNarakaLayer = 5;
constexpr int kTowerFeature = 10110;
constexpr int kFirstMilestone = 1;

class MarukaModel : public GameFixture {};

TEST_F(MarukaModel, TheTowerAndTheNarakaCountOnlyOnceOpenAndTheNarakaIsDoneWithItsLastTry) {
    // Patched before the log-in so that tower and naraka open at the same layer, and the total
    // grows by 2 in one step.
    patchSheet("function_open", std::to_string(kTowerFeature), "need_abyss_layer", kNarakaLayer);
    logIn();
    const InfoMaruka::Progress before = InfoMaruka::getDailyProgress();

    standin::reachLayer(account(), kNarakaLayer, kNarakaLayer);
    reload();
    const InfoMaruka::Progress open = InfoMaruka::getDailyProgress();
    EXPECT_EQ(open.total, before.total + 2) << "the tower and the naraka";
    EXPECT_EQ(open.done, before.done) << "no try is used yet";

    // With three rewarded tries used and the time set to now, they count for the present period.
    // The done count rises by one while the total stays.
    account().state<proto::narakaInfo>() = {.reward_count = 3, .reward_time = static_cast<std::int64_t>(Time::now())};
    reload();
    EXPECT_EQ(InfoMaruka::getDailyProgress(), (InfoMaruka::Progress{.done = open.done + 1, .total = open.total}));
}

TEST_F(MarukaModel, AReachedMilestoneDotsUntilClaimedAndComesBackAfterTheReset) {
    // A milestone of 0 points needs no activity, so it can be claimed right after the log-in.
    patchSheet(InfoMaruka::kRewardSheet, "1", "point", 0);
    logIn();
    const int dots = InfoMaruka::countRedot();
    EXPECT_GE(dots, InfoAchieve::countRedot() + 1) << "a milestone of no points is reached at once";
    EXPECT_FALSE(InfoMaruka::getDailyRewardAlready(kFirstMilestone));

    std::vector<std::string> errors;
    int granted = 0;
    const auto claim = [&] {
        InfoMaruka::getReward(
            kFirstMilestone, [&](const auto& reply) { granted += static_cast<int>(reply.rewards->size()); },
            [&](const std::string& err) { errors.push_back(err); });
        settle();
    };
    claim();
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(InfoMaruka::getDailyRewardAlready(kFirstMilestone)) << "the push came before the reply";
    EXPECT_EQ(InfoMaruka::countRedot(), dots - 1);
    claim();
    EXPECT_THAT(errors, testing::ElementsAre("maruka_claimed"));

    // Moving the clock one second past the reset is enough: no push or reload follows, so the
    // claim must be judged by its time.
    const double reset = RefreshManager::getNextTime(RefreshManager::TYPE::MARUKA_REWARD, Time::now());
    Time::setServerTime(reset + 1, Time::getTimezoneOffset());
    EXPECT_FALSE(InfoMaruka::getDailyRewardAlready(kFirstMilestone));
    EXPECT_EQ(InfoMaruka::countRedot(), dots);
}

TEST_F(MarukaModel, TheServerPaysAMilestoneOnlyOnceTheDaysActivitiesReachItsPoint) {
    standin::reachLayer(account(), kNarakaLayer, kNarakaLayer);
    logIn();
    const int done = InfoMaruka::getDailyProgress().done;
    // The point is set after the done count is read, so the milestone lies exactly one activity
    // away whatever the pack holds.
    patchSheet(InfoMaruka::kRewardSheet, "1", "point", done + 1);
    const auto claim = [&] {
        // "none" means that no answer came, which keeps a lost reply apart from success, the empty
        // string.
        std::string result = "none";
        InfoMaruka::getReward(
            kFirstMilestone, [&](const auto&) { result = ""; }, [&](const std::string& err) { result = err; });
        settle();
        return result;
    };
    EXPECT_EQ(claim(), "maruka_not_reached") << "one activity short";
    EXPECT_FALSE(InfoMaruka::getDailyRewardAlready(kFirstMilestone));

    // The naraka's last rewarded try is the activity that was missing.
    account().state<proto::narakaInfo>() = {.reward_count = 3, .reward_time = static_cast<std::int64_t>(Time::now())};
    reload();
    ASSERT_EQ(InfoMaruka::getDailyProgress().done, done + 1);
    EXPECT_EQ(claim(), "");
    EXPECT_TRUE(InfoMaruka::getDailyRewardAlready(kFirstMilestone));
}

}
