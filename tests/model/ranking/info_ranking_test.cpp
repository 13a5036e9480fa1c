/*
 * Drives InfoRanking against the test server and counts the requests it sends. A board is first
 * started, which brings its amount and the player's own rank; rows then come in pages, fetched
 * when getRankingData is polled for a rank. Start records and pages are reused for a minute of
 * engine::clock, so the tests move that clock, or clear the model, to force new requests. The
 * request log is emptied with forgetRequests wherever a count has to begin at zero.
 */
#include "driver/game_fixture.h"
#include "engine/clock.h"
#include "model/building/building_tag.h"
#include "model/ranking/info_ranking.h"
#include "model/user/info_user.h"
#include "proto/ranking.h"

#include <gmock/gmock.h>

namespace {

constexpr int kDepth = 1001;
constexpr int kWealth = 1003;
constexpr int kWealthMax = 20;

class RankingModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
    }

    // The callback also runs when a fresh record is reused and nothing is sent, so this wait works
    // in both cases. A failed ASSERT in here ends just this function, not the test that called it.
    void start(int type) {
        bool started = false;
        InfoRanking::startRanking(type, [&](const auto*) { started = true; });
        ASSERT_TRUE(waitUntil([&] { return started; }));
    }

    /// Asks for the row until it comes, or for a few seconds.
    const proto::rankingRow* awaitRow(int type, int rank) {
        // Polling is itself what asks for the page: getRankingData gives null until the row is
        // there. Null after the full wait is a result some tests expect, so the outcome of
        // waitUntil is dropped.
        const proto::rankingRow* row = nullptr;
        (void)waitUntil([&] { return (row = InfoRanking::getRankingData(type, rank)) != nullptr; }, 3);
        return row;
    }
};

TEST_F(RankingModel, TheBoardsOfABuildingAreItsRowsByIndex) {
    std::vector<int> ids;
    for (const Row& row : InfoRanking::getTypes(static_cast<int>(InfoBuilding::TAG::BARD))) ids.push_back(row.id());
    EXPECT_THAT(ids, testing::ElementsAre(kDepth, 1002, kWealth));
    EXPECT_TRUE(InfoRanking::getTypes(12345).empty());
}

TEST_F(RankingModel, PointsOfLevelAndTimeReadBack) {
    // The level is points / 65536 + 1, and the time is what the remainder lacks to 65536. For 2 *
    // 65536 + 65536 - 90 that gives level 3 and time 90; 65535 is the last value of level 1, with
    // time 1.
    const std::pair<std::int64_t, InfoRanking::DescTime> cases[] = {
        {0, {1, 65536}}, {65535, {1, 1}}, {3 * 65536, {4, 65536}}, {2 * 65536 + 65536 - 90, {3, 90}}};
    for (const auto& [points, expected] : cases) {
        const InfoRanking::DescTime read = InfoRanking::getDescTime(points);
        EXPECT_EQ(read.level, expected.level) << points;
        EXPECT_EQ(read.time, expected.time) << points;
    }
}

TEST_F(RankingModel, StartRecordsAndPagesAreReusedForAMinuteAndARecentPageIsNotAskedAgain) {
    start(kDepth);
    forgetRequests();
    start(kDepth);
    EXPECT_TRUE(requests<proto::ranking_ranking_start>().empty()) << "fresh";
    ASSERT_TRUE(InfoRanking::getRankingAmount(kDepth));

    const proto::rankingRow* row = awaitRow(kDepth, 7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(requests<proto::ranking_ranking>().size(), 1U);
    // Ranks 7 and 10 share the page that starts at rank 6, while rank 12 lies beyond it and needs
    // a request of its own.
    EXPECT_EQ(requests<proto::ranking_ranking>().at(0).start_index, 6);
    EXPECT_NE(InfoRanking::getRankingData(kDepth, 10), nullptr) << "the same page";
    EXPECT_EQ(requests<proto::ranking_ranking>().size(), 1U);

    // A failed page stays unasked for its minute, however often a cell polls.
    refuseNext<proto::ranking_ranking>("ranking_none");
    EXPECT_EQ(awaitRow(kDepth, 12), nullptr);
    EXPECT_EQ(requests<proto::ranking_ranking>().size(), 2U);

    // 61 seconds put both the start record and the pages just past their minute.
    engine::clock::advance(61);
    forgetRequests();
    start(kDepth);
    EXPECT_EQ(requests<proto::ranking_ranking_start>().size(), 1U) << "stale";
    EXPECT_NE(awaitRow(kDepth, 12), nullptr);
    EXPECT_NE(awaitRow(kDepth, 7), nullptr) << "its page is asked for anew";
    // Counted since the log was emptied: one request for the page of rank 12 and one for that of
    // rank 7.
    EXPECT_EQ(requests<proto::ranking_ranking>().size(), 2U);
}

TEST_F(RankingModel, RanksBeyondTheBoardAreNeverAskedForAndAShortPageIsAskedOncePerMinute) {
    start(kWealth);
    forgetRequests();
    EXPECT_EQ(awaitRow(kWealth, kWealthMax + 1), nullptr);
    EXPECT_TRUE(requests<proto::ranking_ranking>().empty());

    // Every player is then listed, and the rank after the last lies on a page that comes back short.
    patchSheet("ranking_type", std::to_string(kDepth), "ranking_max", 1000);
    start(kDepth);
    const auto amount = static_cast<int>(*InfoRanking::getRankingAmount(kDepth));
    EXPECT_NE(awaitRow(kDepth, amount), nullptr);
    forgetRequests();
    EXPECT_EQ(awaitRow(kDepth, amount + 1), nullptr) << "polled for three seconds";
    // The rank after the last either opens a new page, which takes one request, or shares the page
    // already loaded, which takes none. The amount depends on the players listed, so both must
    // pass.
    EXPECT_LE(requests<proto::ranking_ranking>().size(), 1U);
}

TEST_F(RankingModel, ALogOutForgetsEveryBoard) {
    start(kDepth);
    ASSERT_NE(awaitRow(kDepth, 1), nullptr);
    // Clearing the user has to reach the boards too. If the start record survived, the start below
    // would count as fresh and send nothing.
    InfoUser::clearOnReconnect();
    forgetRequests();
    EXPECT_FALSE(InfoRanking::getRankingAmount(kDepth));
    EXPECT_EQ(InfoRanking::getRankingData(kDepth, 1), nullptr);
    start(kDepth);
    EXPECT_EQ(requests<proto::ranking_ranking_start>().size(), 1U);
}

TEST_F(RankingModel, AHugeCountARankBelowOneAndALongPageStayWithinTheBoard) {
    constexpr std::int64_t kHuge = 4'000'000'000'000LL;
    // The amount is too large for a 32-bit int and must be cut to the board's 20, and an own rank
    // below one must read as no rank.
    server().on<proto::ranking_ranking_start>([](standin::Account&, const auto&, auto& reply) {
        reply.amount = kHuge;
        reply.self_rank = -7;
    });
    server().on<proto::ranking_ranking>([](standin::Account&, const auto& request, auto& reply) {
        for (int i = 0; i < 12; ++i) {
            reply.list.edit().push_back({.user_id = 1000 + i, .name = "page " + std::to_string(*request.start_index)});
        }
    });
    start(kWealth);
    EXPECT_EQ(InfoRanking::getRankingAmount(kWealth), kWealthMax);
    EXPECT_EQ(InfoRanking::getMyRank(kWealth), std::nullopt);
    const proto::rankingRow* first = awaitRow(kWealth, 1);
    ASSERT_TRUE(first);
    // Rank 6 belongs to the second page, which the first page's seventh row must not stand in for.
    const proto::rankingRow* sixth = awaitRow(kWealth, 6);
    ASSERT_TRUE(sixth);
    EXPECT_EQ(*sixth->name, "page 6");
    // User 1000 is the first row of a reply, so rank 6 reads row 0 of the page that starts at 6.
    EXPECT_EQ(*sixth->user_id, 1000);
    server().on<proto::ranking_ranking_start>(
        [](standin::Account&, const auto&, auto& reply) { reply.amount = -kHuge; });
    // Without this the earlier start would still be fresh, and the negative amount, which must
    // read as 0, would not be fetched.
    InfoRanking::clear();
    start(kWealth);
    EXPECT_EQ(InfoRanking::getRankingAmount(kWealth), 0);
}

}
