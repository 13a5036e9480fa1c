#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/shop/shop_provider.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/shop.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "view/dungeon/dungeon_scene.h"

#include <cmath>
#include <gmock/gmock.h>

namespace {

using InfoDust::STATE;

// Adds a season timetable, a season record and a run callback to the game fixture. Tests change
// the server's side through setSeason() and record(), then compare what the client shows.
class DustModel : public GameFixture {
protected:
    /// The season belongs to the stand-in's deepest abyss area, which the player has opened.
    void SetUp() override {
        GameFixture::SetUp();
        account().state<proto::abyssRewardInfo>().area_id = CsvParser::getMaxID("abyss_area");
    }

    /// The first season's timetable, relative to the stand-in's clock.
    void setSeason(std::int64_t start, std::int64_t mainEnd, std::int64_t end) {
        auto& world = server().world().state<proto::dustWorld>();
        world.gm_list =
            std::vector<proto::dustSeasonTime>{{.id = 1, .stime = start, .pre_etime = mainEnd, .etime = end}};
    }

    // The first call creates the record, so calling it is what puts the player into the season. A
    // test that needs a player without a record must not call it. The reference points into the
    // account's list, and later calls return the same first entry with the server's current
    // values.
    proto::dustSeasonRecord& record() {
        auto& list = account().state<proto::dustState>().list.edit();
        if (list.empty()) list.push_back({.base_id = 1, .curr_level = 1, .max_level = 1});
        return list.front();
    }

    // Holds the last run entered. Tests reset it before the next entry, or the run of the previous
    // stage would satisfy the check.
    std::optional<proto::dungeonRun> entered;
    /// Enters the run as the screens do, once the curtain is down.
    InfoDust::OnRun keep() {
        return [this](const proto::dungeonRun& run) {
            entered = run;
            InfoDungeon::enterStage(run);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        };
    }
};

TEST_F(DustModel, TheStateFollowsTheTimetableWithItsBoundsIncluded) {
    logIn();
    // The timetable holds whole seconds, and a fraction here would make the cases that sit exactly
    // on a bound miss it.
    const auto now = static_cast<std::int64_t>(std::floor(Time::now()));
    struct Case {
        std::int64_t start, mainEnd, end;
        STATE state;
        std::int64_t next;
    };
    // The next time is the bound that ends the current state: the start before the season, the end
    // of the main period while it runs, and the final end from then on, even once it has passed.
    const Case cases[] = {
        {now + 1, now + 10, now + 20, STATE::TO_BEGIN, now + 1},
        {now, now + 10, now + 20, STATE::BEGAN, now + 10}, // now is the start
        {now - 10, now, now + 20, STATE::BEGAN, now},      // now is the end of the main period
        {now - 20, now - 10, now, STATE::TO_END, now},     // now is the end
        {now - 21, now - 11, now - 1, STATE::ENDED, now - 1},
    };
    for (const Case& test : cases) {
        InfoDust::onQuery({.gm_list = std::vector<proto::dustSeasonTime>{
                               {.id = 1, .stime = test.start, .pre_etime = test.mainEnd, .etime = test.end}}});
        const InfoDust::Season season = InfoDust::getState();
        EXPECT_EQ(season.state, test.state) << test.start - now;
        EXPECT_EQ(season.nextTime, test.next) << test.start - now;
        EXPECT_EQ(season.id, 1);
    }
}

TEST_F(DustModel, TheEntryPointsStayForTheRankingDaysAfterTheEnd) {
    logIn();
    const double now = std::floor(Time::now());
    const int days = CsvParser::getCsvData("config", "dust_ranking_display").integer("value");
    // Start and main end lie shortly before the end, so only the end decides how long the entry
    // points stay.
    const auto endedAt = [](double end) {
        const auto e = static_cast<std::int64_t>(end);
        InfoDust::onQuery({.gm_list = std::vector<proto::dustSeasonTime>{
                               {.id = 1, .stime = e - 100, .pre_etime = e - 50, .etime = e}}});
    };
    endedAt(now - 10);
    EXPECT_EQ(InfoDust::getState().state, STATE::ENDED);
    EXPECT_TRUE(InfoDust::showNav());
    EXPECT_FALSE(InfoDust::inSeason()) << "an ended season is not one to play";
    // On the last of the days it still shows; a day later it is gone.
    const double dayStart = Time::getTimeByDay(Time::getToday()) - Time::getTimezoneOffset();
    // The extra second puts the end into the last second of a day. With 3 ranking days the first
    // call ends the season three calendar days before today, which still shows, and the second
    // call four days before, which does not.
    endedAt(dayStart - static_cast<double>(days - 1) * Time::SECONDS_PER_DAY - 1);
    EXPECT_TRUE(InfoDust::showNav());
    endedAt(dayStart - static_cast<double>(days) * Time::SECONDS_PER_DAY - 1);
    EXPECT_FALSE(InfoDust::showNav());
}

TEST_F(DustModel, AnAnnouncedSeasonWithoutARecordIsNotOneThePlayerIsIn) {
    const auto now = static_cast<std::int64_t>(server().now());
    // The timetable alone is set and record() is never called. The season has begun and shows its
    // entry point, but the player is not in it.
    setSeason(now - 10, now + 1000, now + 2000);
    logIn();
    EXPECT_EQ(InfoDust::getState().state, STATE::BEGAN);
    EXPECT_FALSE(InfoDust::inSeason());
    EXPECT_TRUE(InfoDust::showNav());
}

TEST_F(DustModel, APushMergesFieldByField) {
    record().max_level = 7;
    record().hero1[1] = 55;
    logIn();
    // The handle is taken before the pushes, so the checks show that the record is changed in
    // place and not swapped for a new one.
    const InfoDust::RecordRef kept = InfoDust::getDataByID(1);
    ASSERT_TRUE(kept);
    // The first push carries one field besides the id, the second nothing at all. Neither may
    // reset max_level or the first hero's entry.
    InfoDust::sync(proto::dust_sync{.list = std::vector<proto::dustSeasonRecord>{{.base_id = 1, .curr_level = 3}}});
    InfoDust::sync(proto::dust_sync{});
    EXPECT_EQ(kept->curr_level, 3) << "whoever holds the record sees the push";
    EXPECT_EQ(kept->max_level, 7);
    EXPECT_EQ(kept->hero1[1], 55);
}

TEST_F(DustModel, APrepareEnterAndNextDrawTheCardsTheServerDraws) {
    standInCamp();
    InfoDust::enterPrepare(1, keep());
    awaitParty();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->stage_type, StageType::DUST_PREPARE);
    EXPECT_EQ(entered->stage_id, 1);
    ASSERT_TRUE(InfoDungeon::inDustPrepare());
    ASSERT_TRUE(InfoDust::inSeason());

    // The entry card, from the prepare stage's seed, is the stage the server opens.
    const InfoDust::RunSeason run = InfoDust::getData();
    // The card is drawn on the client before the stage is requested, because the seed has to be
    // read while the prepare stage is still the current run. The dungeon id that the server then
    // opens must equal it, which shows that both sides draw alike.
    const DustStage::Card first =
        InfoDust::getStageName(run.record, run.row, static_cast<double>(InfoDungeon::getSeed()), true, 1, 1);
    entered.reset();
    InfoDust::enterStage(1, 0, keep());
    awaitParty();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->dungeon_id, std::to_string(first.stageName));
    EXPECT_EQ(entered->stage_type, StageType::DUST);
    ASSERT_TRUE(InfoDungeon::inDust());
    EXPECT_EQ(InfoDust::getCurrLevel(), 1);
    EXPECT_EQ(InfoDust::getLevel(), run.row.integer("start_level"));

    // The second card of the next floor, from a seed of an event the map does not have.
    const InfoDust::RunSeason floor = InfoDust::getData();
    const DustStage::Card second = InfoDust::getStageName(floor.record, floor.row, 1, false, 2, 2);
    entered.reset();
    InfoDust::enterNext(0, 0, 1, 2, keep(), {}, true);
    awaitParty();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->dungeon_id, std::to_string(second.stageName));
    // record() reads the server's account, so this checks that the server advanced the floor, not
    // only the client.
    EXPECT_EQ(record().curr_level, 2);
    EXPECT_EQ(record().max_level, 2);
}

TEST_F(DustModel, ARankingPageIsAskedOnceAndAShortOneOnlyAfterAMinute) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 10, now + 1000, now + 2000);
    record().max_level = 20;
    logIn();
    InfoDust::startRanking();
    settle();
    const int amount = InfoDust::getRankingAmount();
    // Rank 6 must exist, since the polls below start at the second page.
    ASSERT_GT(amount, 5);
    EXPECT_EQ(InfoDust::getMyRank(), 1);

    // Several rows of one page poll at once: one request.
    for (int rank = 6; rank <= 10; ++rank) EXPECT_EQ(InfoDust::getRankingData(rank), nullptr);
    settle();
    EXPECT_THAT(requests<proto::dust_ranking>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::dust_ranking>().at(0).start_index, 6);
    ASSERT_NE(InfoDust::getRankingData(6), nullptr);
    EXPECT_EQ(InfoDust::getRankingData(6)->rank, 6);

    // The last page comes back short: its missing rows wait, and are not asked for at every poll.
    const int lastPage = (amount - 1) / 5 + 1;
    const int beyond = lastPage * 5;
    ASSERT_GT(beyond, amount);
    InfoDust::getRankingData(beyond);
    settle();
    // Twenty polls spread over many frames find the row missing each time. The total stays at two
    // requests, one for each page.
    for (int poll = 0; poll < 20; ++poll) {
        EXPECT_EQ(InfoDust::getRankingData(beyond), nullptr);
        frames(11);
    }
    EXPECT_THAT(requests<proto::dust_ranking>(), testing::SizeIs(2));
    // The game's own minute is what is tested here.
    wait(61);
    InfoDust::getRankingData(beyond);
    settle();
    EXPECT_THAT(requests<proto::dust_ranking>(), testing::SizeIs(3));
}

TEST_F(DustModel, AReconnectForgetsTheRankingSummaryAndItsPages) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 10, now + 1000, now + 2000);
    record().max_level = 20;
    logIn();
    InfoDust::startRanking();
    settle();
    // The first call only asks for the page. It must have arrived before the reconnect, or there
    // would be nothing to forget.
    InfoDust::getRankingData(1);
    settle();
    ASSERT_EQ(InfoDust::getMyRank(), 1);
    ASSERT_NE(InfoDust::getRankingData(1), nullptr);

    InfoDust::clearOnReconnect();
    // The rank becomes absent rather than 0, because 0 stands for a player who is not ranked.
    EXPECT_EQ(InfoDust::getMyRank(), std::nullopt);
    EXPECT_EQ(InfoDust::getRankingAmount(), 0);
    EXPECT_EQ(InfoDust::getRankingData(1), nullptr);
    InfoDust::startRanking();
    settle();
    EXPECT_THAT(requests<proto::dust_ranking_start>(), testing::SizeIs(2)) << "the summary is asked for again";
}

TEST_F(DustModel, ASeasonIsSettledOnceAfterItsEnd) {
    const auto now = static_cast<std::int64_t>(server().now());
    // The whole timetable lies in the past, and the record gives the player a result to settle.
    setSeason(now - 100, now - 50, now - 10);
    record().max_level = 6;
    record().level_time = 300;
    logIn();
    InfoDust::checkSeason();
    settle();
    ASSERT_THAT(requests<proto::dust_check_season>(), testing::SizeIs(1));
    EXPECT_EQ(InfoDust::getDataByID(1)->season_rewarded, 1);
    EXPECT_EQ(topPopUp(), "frame_dust_season_reward") << "the settlement shows";
    // The first check set season_rewarded to 1, and a further check must not send another request.
    InfoDust::checkSeason();
    settle();
    EXPECT_THAT(requests<proto::dust_check_season>(), testing::SizeIs(1));
}

TEST_F(DustModel, AGoodWithoutALimitIsNeverSoldOutEvenWhenItLeavesOnceSoldOut) {
    standInCamp();
    InfoDust::enterPrepare(1, keep());
    awaitParty();
    bool listed = false;
    InfoDust::shop().getShopList([&listed] { listed = true; });
    // The list arrives asynchronously, and the callback writes to a local variable, so it has to
    // have run before the test goes on.
    settle();
    ASSERT_TRUE(listed);
    const auto items = std::get<std::vector<ShopItem>>(InfoDust::shop().getShopItems());
    // Row 1 has times 0 and no_supply 1; row 4 waits for floor 5.
    std::vector<std::int64_t> ids;
    for (const ShopItem& item : items) ids.push_back(item->shop_id);
    // Row 1 stays listed although its limit is 0, which means no limit. Row 4 is left out because
    // the player has not reached floor 5.
    EXPECT_THAT(ids, testing::ElementsAre(1, 2, 3));
}

}

namespace {

TEST_F(DustModel, TheSeasonRewardTiersAreTheOneHeldAndTheOneAbove) {
    logIn();
    // The pass tiers start at levels 1, 5 and 10; the rank tiers hold the top 1, 3, 10 and 100, and 0 the rest.
    const auto values = [](const InfoDust::Tiers& tiers) {
        const auto of = [](const Row& row) { return row ? std::optional(row.integer("value")) : std::nullopt; };
        return std::pair(of(tiers.current), of(tiers.next));
    };
    using Pair = std::pair<std::optional<int>, std::optional<int>>;
    EXPECT_EQ(values(InfoDust::getSeasonRewardPass(0)), Pair(std::nullopt, 1));
    // Level 7 lies between the tiers 5 and 10, so it holds 5 and aims for 10.
    EXPECT_EQ(values(InfoDust::getSeasonRewardPass(7)), Pair(5, 10));
    EXPECT_EQ(values(InfoDust::getSeasonRewardPass(10)), Pair(10, std::nullopt));
    // Ranks improve downwards: rank 5 is within the top 10 but not the top 3, so 10 is held and 3
    // comes next.
    EXPECT_EQ(values(InfoDust::getSeasonRewardRanking(5, true)), Pair(10, 3));
    EXPECT_EQ(values(InfoDust::getSeasonRewardRanking(1, true)), Pair(1, std::nullopt));
    EXPECT_EQ(values(InfoDust::getSeasonRewardRanking(500, true)), Pair(0, 100)) << "below every tier";
    EXPECT_EQ(values(InfoDust::getSeasonRewardRanking(0, true)), Pair(0, 100)) << "not ranked";
    // Without having played the player does not even hold the 0 tier, which is therefore the next
    // one.
    EXPECT_EQ(values(InfoDust::getSeasonRewardRanking(5, false)), Pair(std::nullopt, 0)) << "not played";
}

}
