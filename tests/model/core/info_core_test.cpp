#include "driver/game_fixture.h"
#include "model/core/info_core.h"
#include "net/connection.h"
#include "proto/core.h"
#include "rules/core_wave.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/item.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using testing::ElementsAre;

class CoreModel : public GameFixture {
protected:
    std::int64_t week() const { return InfoCore::getWeekID(); }

    void logInWith(std::vector<proto::coreWeekRecord> weeks) {
        // Written before the login, so that the login is what brings the record to the client.
        account().state<proto::coreInfo>().list = std::move(weeks);
        logIn();
    }

    /// What the stand-in answers to a request that the client would never form.
    template <class Request>
    std::string refusalOf(Request request) {
        // Three outcomes can be told apart: an empty string for an accepted request, the error
        // text for a refused one, and this word when no answer came.
        std::string refused = "none";
        Connection::request(
            request, [&](const auto&) { refused = ""; }, [&](const std::string& err) { refused = err; });
        settle();
        return refused;
    }

    // Counts from the start of the test, so a check after earlier requests has to compare with a
    // number taken before.
    std::size_t pagesAsked() const { return requests<proto::core_ranking>().size(); }
};

TEST_F(CoreModel, AWeekWithoutARecordIsAFreshOneAndTheDotWaitsForAFoughtUnclaimedWeek) {
    logIn();
    const proto::coreWeekRecord fresh = InfoCore::getCurrentData();
    EXPECT_EQ(fresh.week_id, CoreWave::weekID(static_cast<std::int64_t>(Time::now())));
    EXPECT_EQ(fresh.best_wave, 0);
    EXPECT_FALSE(InfoCore::getData(fresh.week_id)) << "the default is not stored";
    EXPECT_EQ(InfoCore::countRedot(), 0);
    const InfoCore::Display display = InfoCore::getDisplay();
    EXPECT_EQ(display.wave, 0);
    EXPECT_FALSE(display.time) << "no time before the first wave";

    const struct {
        // A dot needs both a wave that was fought and a reward not yet claimed; the last case has
        // an open reward but no wave.
        int bestWave, rewarded, dot;
    } cases[] = {{3, 0, 1}, {3, 1, 0}, {0, 0, 0}};
    for (const auto& [bestWave, rewarded, dot] : cases) {
        logInWith({{.week_id = week(), .best_wave = bestWave, .rewarded = rewarded}});
        EXPECT_EQ(InfoCore::countRedot(), dot) << bestWave << " " << rewarded;
    }
    logInWith({{.week_id = week() - 1, .best_wave = 3, .rewarded = 0}});
    EXPECT_EQ(InfoCore::countRedot(), 0) << "last week's reward is not this week's";
}

TEST_F(CoreModel, WavesGoInOrderWithTheirSealAndTheWeeklyRewardPaysOnce) {
    logIn();
    const std::int64_t id = week();
    // Asked before any wave is fought, since the same request would succeed once wave 1 is
    // finished.
    EXPECT_EQ(refusalOf(proto::core_reward{.week_id = id}), "core_not_fought");
    EXPECT_EQ(refusalOf(proto::core_wave_start{.week_id = id, .wave = 2}), "core_wrong_wave");
    EXPECT_EQ(refusalOf(proto::core_wave_start{.week_id = id + 3, .wave = 1}), "core_wrong_week");
    EXPECT_EQ(refusalOf(proto::core_wave_start{.week_id = id, .wave = 1}), "");
    EXPECT_EQ(InfoCore::getCurrentData().wave, 1) << "the push came before the reply";
    EXPECT_EQ(refusalOf(proto::core_wave_fin{.week_id = id, .wave = 1, .hash = "forged"}), "core_bad_hash");
    std::string finished = "none";
    // The client's own call is given no hash by the test, yet it is accepted where the forged one
    // was refused.
    InfoCore::waveFin(id, 1, [&] { finished = ""; }, [&](const std::string& err) { finished = err; });
    settle();
    EXPECT_EQ(finished, "");
    EXPECT_EQ(refusalOf(proto::core_wave_select_buff{.week_id = id, .wave = 1, .buff_id = 1}), "core_no_buff")
        << "the first wave offers nothing";
    EXPECT_EQ(InfoCore::countRedot(), 1);

    // Collects the number of rewards for each paid claim and -1 for each refused one, so the order
    // of the two outcomes shows as well.
    std::vector<int> paid;
    for (int claim = 0; claim < 2; ++claim) {
        InfoCore::getReward(
            id, [&](const auto& reply) { paid.push_back(static_cast<int>(reply.rewards->size())); },
            [&](const std::string&) { paid.push_back(-1); });
        settle();
    }
    EXPECT_THAT(paid, ElementsAre(2, -1)) << "the row of the lowest level, once";
    EXPECT_EQ(InfoCore::getCurrentData().rewarded, 1);
    EXPECT_EQ(InfoCore::countRedot(), 0);
}

TEST_F(CoreModel, ARefusedPageRestsFiveSecondsAndALostOneIsForgottenWithTheLine) {
    logIn();
    const std::int64_t id = week();
    bool started = false;
    InfoCore::startRanking(id, [&](const auto&) { started = true; });
    settle();
    ASSERT_TRUE(started);
    ASSERT_GT(InfoCore::getRankingAmount(id), 0) << "the made-up players";

    // The refusal starts the pause. The four asks after it fall about 1, 2, 3 and 4 seconds later
    // and send nothing; the wait of 1.5 then passes the five seconds, and the next ask goes out.
    refuseNext<proto::core_ranking>("busy");
    EXPECT_FALSE(InfoCore::getRankingData(id, 1));
    settle();
    EXPECT_EQ(pagesAsked(), 1U);
    for (int ask = 0; ask < 4; ++ask) {
        wait(1);
        EXPECT_FALSE(InfoCore::getRankingData(id, 1));
        settle();
    }
    EXPECT_EQ(pagesAsked(), 1U) << "asked again within five seconds of the refusal";
    wait(1.5);
    // This ask sends the request but still returns nothing; the entry is there only after
    // settling.
    EXPECT_FALSE(InfoCore::getRankingData(id, 1));
    settle();
    EXPECT_EQ(pagesAsked(), 2U);
    const auto entry = InfoCore::getRankingData(id, 1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->rank, 1);
    EXPECT_TRUE(entry->snapshot.isObject());

    // The request is left unanswered, so the page counts as in flight when the line is cut. If
    // that mark outlived the line, rank 6 could never be asked for again.
    ignoreNext<proto::core_ranking>();
    EXPECT_FALSE(InfoCore::getRankingData(id, 6));
    settle();
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    // The connection pop-up closing is the sign that the line is back; asking earlier would test a
    // different case.
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    settle();
    EXPECT_EQ(InfoCore::getRankingAmount(id), 0) << "the line's close clears what was held";
    const std::size_t before = pagesAsked();
    EXPECT_FALSE(InfoCore::getRankingData(id, 6));
    settle();
    EXPECT_EQ(pagesAsked(), before + 1) << "a page lost with the line is no longer in flight";
}

TEST_F(CoreModel, APageAskedForWhileTheLineIsDownIsAskedForAgainOnceItIsBack) {
    logIn();
    const std::int64_t id = week();
    InfoCore::startRanking(id, [](const auto&) {});
    settle();
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    ASSERT_NE(Connection::getStat(), "connected");
    // Unlike a page lost on its way, this one is never sent, and it must not be marked as in
    // flight either.
    EXPECT_FALSE(InfoCore::getRankingData(id, 1)) << "nothing can leave while the line is down";
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    settle();
    const std::size_t before = pagesAsked();
    EXPECT_FALSE(InfoCore::getRankingData(id, 1));
    settle();
    EXPECT_EQ(pagesAsked(), before + 1) << "the page that could not leave is not held in flight";
    EXPECT_TRUE(InfoCore::getRankingData(id, 1));
}

TEST_F(CoreModel, ARankingReplyOfNonsenseStaysWithinTheBoard) {
    logIn();
    const std::int64_t id = week();
    // Read from the config, so the check follows the sheet's limit on the board instead of
    // repeating its number.
    const int most = CsvParser::getConfig("core_ranking_max").integer();
    const struct {
        // Amounts are held between 0 and the board's limit. A rank below 0 becomes 0, and
        // 4294967297 becomes the highest int, where a cut to 32 bits would turn it into rank 1.
        std::int64_t amount, selfRank;
        int shownAmount, shownRank;
    } cases[] = {
        {4'000'000'000'000LL, -7, most, 0},
        {-4'000'000'000'000LL, 0, 0, 0},
        {2'000'000'000, 4'294'967'297LL, most, std::numeric_limits<int>::max()},
        {3, 2, 3, 2},
    };
    for (const auto& c : cases) {
        server().on<proto::core_ranking_start>([&](standin::Account&, const auto&, auto& reply) {
            reply.amount = c.amount;
            reply.self_rank = c.selfRank;
        });
        // Drops the board of the round before, so the numbers read below come from this round's
        // reply.
        InfoCore::clearRanking();
        InfoCore::startRanking(id, [](const auto&) {});
        settle();
        EXPECT_EQ(InfoCore::getRankingAmount(id), c.shownAmount) << c.amount;
        EXPECT_EQ(InfoCore::getMyRank(id), c.shownRank) << c.selfRank;
    }

    // A page of twelve rows: rank 6 is the second page's, which the first page's sixth row must not stand in for.
    server().on<proto::core_ranking>([](standin::Account&, const auto& request, auto& reply) {
        for (int i = 0; i < 12; ++i) {
            // Each page restarts its ids at 1000 and carries its start index in the name, so an
            // entry tells which page and which row it came from.
            reply.list.edit().push_back({.id = 1000 + i, .name = "page " + std::to_string(*request.start_index)});
        }
    });
    EXPECT_FALSE(InfoCore::getRankingData(id, 1));
    settle();
    ASSERT_TRUE(InfoCore::getRankingData(id, 1));
    EXPECT_FALSE(InfoCore::getRankingData(id, 6));
    settle();
    const auto sixth = InfoCore::getRankingData(id, 6);
    ASSERT_TRUE(sixth);
    EXPECT_EQ(*sixth->entry.name, "page 6");
    // Rank 6 is the first row of its own page, hence 1000. Had the first page's surplus rows been
    // kept, it would be 1005 with the name of page 1.
    EXPECT_EQ(*sixth->entry.id, 1000);
}

}
