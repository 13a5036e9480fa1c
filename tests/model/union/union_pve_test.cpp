#include "driver/game_fixture.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "runtime/config.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

namespace RT = RefreshManager::TYPE;
using InfoUnion::UNION_PVE_STEP;
constexpr int kBoss = 7;

class UnionPve : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standin::grant(account(), {{100100, 5000}});
        logIn();
        DEV_MODE = false;
    }

    void setNow(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    std::vector<double> moments(int type) { return RefreshManager::getSection(type, Time::now()).moments; }

    void found() {
        bool founded = false;
        InfoUnion::create({.union_name = "Lamplighters", .union_type = 1}, [&](const auto&) { founded = true; });
        settle();
        ASSERT_TRUE(founded);
    }

    template <class Act>
    std::string refusal(Act act) {
        std::string err;
        act([&](const std::string& refused) { err = refused; });
        settle();
        return err;
    }

    proto::unionPve& pveOfAccount() { return account().state<proto::unionAccount>().pve.edit(); }

    void query() {
        InfoUnion::pveQuery();
        settle();
        ASSERT_TRUE(InfoUnion::getPveData());
    }

    /// Guilds with scores against the boss, without members.
    void addRankedGuilds(int count) {
        auto& guilds = server().world().state<proto::unionWorld>().guilds.edit();
        for (int i = 0; i < count; ++i)
            guilds.at(i).pve_scores = std::vector<proto::unionStageScore>{{.stage_id = kBoss, .score = 100 * (i + 1)}};
    }
};

TEST_F(UnionPve, TheMonthsStepFollowsTheCalendarAndIsOpenFromPreparationToTheWait) {
    const std::vector<double> prepare = moments(RT::UNION_PVE_PREPARE);
    const std::vector<double> boss1 = moments(RT::UNION_PVE_BOSS1);
    const std::vector<double> boss3 = moments(RT::UNION_PVE_BOSS3);
    const double end = moments(RT::UNION_PVE_END).at(0);
    struct Case {
        double time;
        int step;
        bool open;
    };
    for (const Case& test :
         {Case{prepare.at(0) - 1, InfoUnion::INVALID, false}, Case{prepare.at(0), InfoUnion::PREPARE, true},
          Case{prepare.at(1), InfoUnion::PREPARE, true}, Case{boss1.at(0), InfoUnion::BOSS1, true},
          Case{boss1.at(1), InfoUnion::BOSS1, true}, Case{boss1.at(1) + 1, InfoUnion::WATING_END, true},
          Case{boss3.at(1), InfoUnion::BOSS3, true}, Case{end - 1, InfoUnion::WATING_END, true},
          Case{end, InfoUnion::END, false}}) {
        setNow(test.time);
        EXPECT_EQ(InfoUnion::pveSeason(), test.step) << test.time;
        EXPECT_EQ(InfoUnion::checkPveOpen(), test.open) << test.time;
    }
    EXPECT_TRUE(InfoUnion::checkBossStep(1) == false && InfoUnion::checkBossStep(4) == false);
    DEV_MODE = true;
    EXPECT_TRUE(InfoUnion::checkPveOpen());
}

TEST_F(UnionPve, TheServersStepSetsTheSupportLimitAndThePushMergesIntoTheData) {
    InfoUnion::syncPveInfo({{.step = InfoUnion::BOSS2}});
    EXPECT_FALSE(InfoUnion::getPveData()); // dropped before the first query
    query();
    struct Case {
        int step;
        int limit;
    };
    for (const Case& test :
         {Case{0, 100}, Case{1, 100}, Case{100, 100}, Case{200, 200}, Case{300, 300}, Case{998, 300}, Case{999, 300}}) {
        push(proto::union_pve_info_sync{{.step = test.step}});
        settle();
        EXPECT_EQ(InfoUnion::pveStep(), test.step);
        EXPECT_EQ(InfoUnion::pveSupportMax(), test.limit) << test.step;
    }
    push(proto::union_pve_info_sync{{.step = InfoUnion::BOSS2}});
    settle();
    EXPECT_TRUE(InfoUnion::isBossOpen(2));
    EXPECT_FALSE(InfoUnion::isBossOpen(1));
}

TEST_F(UnionPve, BossChallengesAreUsedUpUntilTheNextResetAndRewardsCountUntilClaimed) {
    const auto now = server().now();
    pveOfAccount().challenge_boss_times = 2;
    pveOfAccount().challenge_boss_time = now;
    pveOfAccount().active_point = 100;     // rows 1 to 4
    pveOfAccount().active_reward_flag = 5; // rows 1 and 3 claimed
    query();
    EXPECT_EQ(InfoUnion::getBossTimes(), 0);
    EXPECT_EQ(InfoUnion::countRedotPve(), 2);

    pveOfAccount().challenge_boss_time = now - 2 * 86400;
    query();
    EXPECT_EQ(InfoUnion::getBossTimes(), 2);

    // The claim's push comes first: the count is down by the time the reply is told.
    found();
    int countWhenTold = -1;
    InfoUnion::getActiveReward(2, [&](const auto& reply) {
        countWhenTold = InfoUnion::countRedotPve();
        EXPECT_EQ(reply.rewards->size(), 1U);
    });
    settle();
    EXPECT_EQ(countWhenTold, 1);
    EXPECT_EQ(standin::held(account(), 5100003), 50);
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::getActiveReward(2, {}, fail); }), "union_pve_claimed");
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::getActiveReward(5, {}, fail); }), "union_pve_points");
}

TEST_F(UnionPve, ARankingPageFillsItsRanksAndAMissingRankWaitsForTheCachesLifetime) {
    found();
    addRankedGuilds(3);
    bool started = false;
    InfoUnion::startRanking(kBoss, [&](const auto&) { started = true; });
    settle();
    ASSERT_TRUE(started);
    EXPECT_EQ(InfoUnion::getRankingAmount(kBoss), 3);
    EXPECT_EQ(InfoUnion::getMyRank(kBoss).rank, 0);

    forgetRequests();
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
    settle();
    ASSERT_NE(InfoUnion::getRankingData(kBoss, 1), nullptr);
    const auto& best = std::get<proto::unionPveBossRank>(InfoUnion::getRankingData(kBoss, 1)->data);
    EXPECT_EQ(best.score, 300);
    EXPECT_NE(InfoUnion::getRankingData(kBoss, 3), nullptr);

    // The short page's missing ranks ask again only once the page is older than a minute.
    for (int look = 0; look < 30; ++look) EXPECT_EQ(InfoUnion::getRankingData(kBoss, 4), nullptr);
    settle();
    EXPECT_EQ(requests<proto::union_pve_boss_ranking>().size(), 1U);
    wait(61);
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 4), nullptr);
    settle();
    EXPECT_EQ(requests<proto::union_pve_boss_ranking>().size(), 2U);

    // A page past the cap is never asked for.
    InfoUnion::getRanking(kBoss, 5);
    InfoUnion::getRanking(kBoss, 4);
    settle();
    const auto asked = requests<proto::union_pve_boss_ranking>();
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked.back().start_index, 16);

    // A new login forgets the rankings and the month's data.
    query();
    InfoUser::clearOnReconnect();
    EXPECT_FALSE(InfoUnion::getPveData());
    EXPECT_EQ(InfoUnion::getRankingAmount(kBoss), 0);
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
}

}
