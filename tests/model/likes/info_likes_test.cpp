/*
 * Tests the counting of likes, the red dot for the next daily step, and the claiming of rewards.
 * State reaches the model in three ways: written to the account and loaded by logIn() or reload(),
 * pushed as a sync message, or changed by a request such as harvest(). Daily counts carry the time
 * they were made, and a count from before the last reset reads as zero.
 */
#include "driver/game_fixture.h"
#include "model/likes/info_likes.h"
#include "proto/likes.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/likes.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

class LikesModel : public GameFixture {
protected:
    // Both counts get the same time, so they belong to the same day and expire together.
    void given(int likes, int claimed, std::int64_t at) {
        auto& record = account().state<proto::likesInfo>();
        record.like_count = likes;
        record.like_time = at;
        record.daily_reward_count = claimed;
        record.daily_reward_time = at;
    }
};

TEST_F(LikesModel, TheNextStepLightsTheDotOnceItsLikesAreGiven) {
    // The sheet's steps ask for 1 and then 3 likes.
    struct Case {
        int likes;
        int claimed;
        int redot;
    };
    logIn();
    // The number of claimed steps selects the next one: with 1 claimed it asks for 3, so 1 like
    // leaves the dot dark and 3 light it. With 2 claimed no step is left, and even 9 likes do not
    // light it.
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 1, 0}, Case{3, 1, 1}, Case{9, 2, 0}}) {
        given(c.likes, c.claimed, server().now());
        reload();
        EXPECT_EQ(InfoLikes::countRedot(), c.redot) << c.likes << " given, " << c.claimed << " claimed";
        EXPECT_EQ(InfoLikes::likesDaily().target, 1);
    }
}

TEST_F(LikesModel, CountsOfAnEarlierDayReadAsNone) {
    const double now = static_cast<double>(server().now());
    // The first reset after this time yesterday is the latest one up to now. Sixty seconds before
    // it is surely an earlier day, at whatever hour the test runs.
    const double lastReset = RefreshManager::getNextTime(RefreshManager::TYPE::LIKES_DAILY, now - 86400);
    given(9, 2, static_cast<std::int64_t>(lastReset) - 60);
    logIn();
    const InfoLikes::Daily today = InfoLikes::likesDaily();
    EXPECT_EQ(today.given, 0);
    EXPECT_EQ(today.claimed, 0);
    EXPECT_EQ(InfoLikes::countRedot(), 0) << "the first step again, with no like today";
}

TEST_F(LikesModel, ALikeReceivedWhileAwayIsCollectedOnceAndAStepIsClaimedOnce) {
    standin::Account& other = server().createAccount("other");
    standin::giveLike(other, &account());
    logIn();
    EXPECT_EQ(InfoLikes::countLikes(), 1);
    EXPECT_EQ(InfoLikes::countLikesOffline(), 1);
    // Starts at -1 so that a reply of 0 would end the wait too and then fail the comparison.
    std::int64_t collected = -1;
    InfoLikes::harvest([&](const Value& reply) { collected = reply["likes_num"].integer(); });
    ASSERT_TRUE(waitUntil([&] { return collected >= 0; }));
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(InfoLikes::countLikesOffline(), 0) << "by the push";

    // The daily steps count likes given, not received, so the player has to like someone before
    // the first step is earned.
    standin::giveLike(account(), &other);
    frames(3);
    ASSERT_EQ(InfoLikes::countRedot(), 1);
    std::vector<proto::serverReward> rewards;
    InfoLikes::dailyReward([&](const auto& given) { rewards = given; });
    ASSERT_TRUE(waitUntil([&] { return !rewards.empty(); }));
    EXPECT_EQ(InfoLikes::likesDaily().claimed, 1);
    EXPECT_EQ(InfoLikes::countRedot(), 0) << "the next step asks for three";
    std::string refused;
    InfoLikes::dailyReward({}, [&](const std::string& err) { refused = err; });
    ASSERT_TRUE(waitUntil([&] { return !refused.empty(); }));
    // Claiming again meets the second step, which asks for 3 while 1 was given.
    EXPECT_EQ(refused, "likes_too_few");
}

TEST_F(LikesModel, CountsBeyondAnIntOrBelowNoneReadWithinThem) {
    logIn();
    const std::int64_t now = server().now();
    // The time is today's, so the -9 is not simply dropped as an old count: it has to be raised to
    // 0, and the offline count held at the largest int.
    push(proto::likes_sync{{.likes_offline = 4'000'000'000'000LL, .like_count = -9, .like_time = now}});
    frames(2);
    EXPECT_EQ(InfoLikes::countLikesOffline(), std::numeric_limits<int>::max());
    EXPECT_EQ(InfoLikes::likesDaily().given, 0);
    // The reward time is set to now for the same reason. No like count is sent, and the earlier
    // one still reads as none, so the dot stays dark.
    push(proto::likes_sync{{.likes_offline = -1, .daily_reward_count = -2, .daily_reward_time = now}});
    frames(2);
    EXPECT_EQ(InfoLikes::countLikesOffline(), 0);
    EXPECT_EQ(InfoLikes::likesDaily().claimed, 0);
    EXPECT_EQ(InfoLikes::countRedot(), 0) << "no likes given today";
}

}
