// The stand-in's guild-war season: enrolment, the draw into the peak zone, rounds decided by the simulation as their
// fights begin, the bets and the history.

#include "driver/server_fixture.h"
#include "engine/clock.h"
#include "model/union/info_union_war.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/frame/server.h"

#include <fmt/format.h>

#include <cstdlib>
#include <ctime>
#include <set>

namespace {

namespace RT = RefreshManager::TYPE;
namespace STEP = InfoUnion::UNION_WAR_STEP;

class StandInWarSeason : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        leader_ = &robot("leader");
        member_ = &robot("member");
        const auto founded =
            server().ask(*leader_, proto::union_create{.info = proto::unionSettings{
                                                           .union_name = "Stonewatch", .lang = "en", .union_type = 1}});
        ASSERT_FALSE(founded.err.has()) << *founded.err;
        guild_ = founded.union_info->union_id;
        server().ask(*member_, proto::union_join{.is_join = 1, .union_id = guild_});
        server().ask(*leader_, proto::union_join_answer{.is_pass = 1, .user_id = member_->account()->id()});
    }

    standin::Client& robot(const std::string& name) {
        standin::Account& account = server().createAccount(name);
        account.state<proto::userInfo>().nickname = name;
        return server().addRobot(account);
    }

    /// Row `index` (from 0) of that calendar type, this month.
    double moment(int type, std::size_t index) {
        return RefreshManager::getSection(type, static_cast<double>(server().now())).moments.at(index);
    }

    void at(double time) { server().setTime(static_cast<std::int64_t>(time)); }

    /// Midnight of this month's first Monday in the zone that the server declares, worked out here on its own.
    std::int64_t firstMondayInDeclaredZone() {
        constexpr std::int64_t kDay = 86400;
        constexpr int kMonday = 2;
        const std::int64_t zone = server().options().zoneOffset;
        const engine::clock::Calendar today = engine::clock::utcCalendar(static_cast<double>(server().now() + zone));
        const std::int64_t firstDay = engine::clock::fromUtcCalendar({.year = today.year, .month = today.month}) - zone;
        const int weekday = engine::clock::utcCalendar(static_cast<double>(firstDay + zone)).weekday;
        return firstDay + (kMonday - weekday + 7) % 7 * kDay;
    }

    template <class M>
    std::string refusal(standin::Client& sender, const M& request) {
        return server().ask(sender, request).err.valueOr("");
    }

    proto::union_war_view_zone_info::Reply zone() {
        auto reply = server().ask(*leader_, proto::union_war_view_zone_info{});
        EXPECT_FALSE(reply.err.has()) << *reply.err;
        return reply;
    }

    standin::Client* leader_ = nullptr;
    standin::Client* member_ = nullptr;
    std::int64_t guild_ = 0;
};

TEST_F(StandInWarSeason, AnEnrolledGuildIsDrawnIntoThePeakZoneAndEachRoundIsDecidedAsItsFightBegins) {
    const double enrollStart = moment(RT::UNION_WAR_ENROLL, 0);
    at(enrollStart - 1);
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "union_war_not_enrolling");
    at(enrollStart);
    EXPECT_EQ(refusal(*member_, proto::union_war_enroll{}), "union_no_right");
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "");
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "union_war_enrolled");
    const auto season = server().ask(*member_, proto::union_war_check_season_enroll{});
    EXPECT_EQ(season.step, STEP::ENROLL);
    EXPECT_EQ(season.enroll, 1);
    EXPECT_FALSE(season.self_rank.has());
    EXPECT_EQ(refusal(*leader_, proto::union_war_view_zone_info{}), "union_war_closed");

    // The made-up guilds and this one fill the peak zone but for one place, which is a bye.
    at(moment(RT::UNION_WAR_ENROLL, 1) + 1);
    auto peak = zone();
    EXPECT_EQ(peak.zone_id, 0);
    EXPECT_EQ(peak.round, 1);
    const std::size_t guilds = peak.union_infos->size();
    ASSERT_LE(guilds, 32u);
    ASSERT_EQ(peak.round_1_info->size(), 16u);
    EXPECT_TRUE(peak.round_2_info->empty());
    std::set<std::int64_t> seen;
    int byes = 0;
    for (const proto::unionWarMatch& match : *peak.round_1_info) {
        for (const std::int64_t side : {*match.union_id_A, *match.union_id_B}) {
            side > 0 ? void(seen.insert(side)) : void(++byes);
        }
        EXPECT_EQ(match.who_is_win, 0);
    }
    EXPECT_EQ(seen.size(), guilds);
    EXPECT_EQ(byes, static_cast<int>(32 - guilds));
    EXPECT_TRUE(seen.contains(guild_));
    EXPECT_TRUE(server().ask(*member_, proto::union_war_check_season_enroll{}).self_rank.has());

    // Once round 1's fight begins, each match has a winner of its two sides, and round 2 pairs the winners.
    at(moment(RT::UNION_WAR_ROUND_1, 1) + 1);
    peak = zone();
    std::vector<std::int64_t> winners;
    for (const proto::unionWarMatch& match : *peak.round_1_info) {
        EXPECT_TRUE(match.who_is_win == match.union_id_A || match.who_is_win == match.union_id_B);
        EXPECT_GT(match.who_is_win, 0);
        winners.push_back(match.who_is_win);
    }
    ASSERT_EQ(peak.round_2_info->size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(peak.round_2_info->at(i).union_id_A, winners[2 * i]);
        EXPECT_EQ(peak.round_2_info->at(i).union_id_B, winners[2 * i + 1]);
    }
    const proto::unionWarMatch& fought = *std::ranges::find_if(
        *peak.round_1_info, [](const auto& match) { return match.union_id_A > 0 && match.union_id_B > 0; });
    const auto replay = server().ask(*member_, proto::union_war_view_battle_replay{.battle_id = fought.battle_id});
    ASSERT_FALSE(replay.err.has()) << *replay.err;
    EXPECT_EQ(replay.who_is_win, fought.who_is_win);
    EXPECT_FALSE(replay.battle_side_a->heros->empty());
    EXPECT_FALSE(replay.battle_hash->empty());

    // One bet in a round, on a guild of the match, while the step allows it.
    const proto::unionWarMatch next = peak.round_2_info->front();
    EXPECT_EQ(refusal(*member_, proto::union_war_user_bet{.battle_id = next.battle_id, .union_id = next.union_id_A}),
              "union_war_bet_closed");
    at(moment(RT::UNION_WAR_ROUND_2, 0));
    EXPECT_EQ(refusal(*member_, proto::union_war_user_bet{.battle_id = next.battle_id, .union_id = guild_ + 999}),
              "union_war_bet_side");
    EXPECT_EQ(refusal(*member_, proto::union_war_user_bet{.battle_id = next.battle_id, .union_id = next.union_id_B}),
              "");
    const auto other = peak.round_2_info->back();
    EXPECT_EQ(refusal(*member_, proto::union_war_user_bet{.battle_id = other.battle_id, .union_id = other.union_id_A}),
              "union_war_bet_twice");
    const auto info = server().ask(*member_, proto::union_war_view_battle_info{.battle_id = next.battle_id});
    EXPECT_EQ(info.bet_union_id, next.union_id_B);
    EXPECT_EQ(server().ask(*member_, proto::union_war_view_zone_info{}).bet_union_id, next.union_id_B);

    // After the season's end the guild's history holds it, with the rounds it won.
    at(moment(RT::UNION_WAR_END, 0) + 1);
    peak = zone();
    ASSERT_EQ(peak.round_5_info->size(), 1u);
    std::int64_t wins = 0;
    for (const auto* round :
         {&peak.round_1_info, &peak.round_2_info, &peak.round_3_info, &peak.round_4_info, &peak.round_5_info}) {
        wins +=
            std::ranges::count((*round)->begin(), (*round)->end(), guild_, [](const auto& m) { return *m.who_is_win; });
    }
    const auto past = server().ask(*member_, proto::union_war_history{});
    ASSERT_EQ(past.records->size(), 1u);
    EXPECT_EQ(past.records->front().season_id, 1);
    EXPECT_EQ(past.records->front().zone_id, 0);
    EXPECT_EQ(past.records->front().win_round, wins);
}

// Seasons count from the first that the server held: one first seen after its end is passed over, as is a month in
// which the server saw nothing of the war, and the next season held takes the next number.
TEST_F(StandInWarSeason, ASeasonFirstSeenAfterItsEndIsNotCounted) {
    constexpr double kDay = 86400;
    at(moment(RT::UNION_WAR_END, 0) + 1);
    auto season = server().ask(*member_, proto::union_war_check_season_enroll{});
    EXPECT_EQ(season.step, STEP::INVALID);
    EXPECT_EQ(season.season, 0) << "this month's season was never held";

    // The enrolment of the month after, whichever day of it that is.
    const auto enrolmentOfAMonthLater = [&](double days) {
        at(static_cast<double>(server().now()) + days * kDay);
        return moment(RT::UNION_WAR_ENROLL, 0);
    };
    at(enrolmentOfAMonthLater(28));
    season = server().ask(*member_, proto::union_war_check_season_enroll{});
    EXPECT_EQ(season.step, STEP::ENROLL);
    EXPECT_EQ(season.season, 1);
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "");

    at(enrolmentOfAMonthLater(60) + 1);
    EXPECT_EQ(server().ask(*member_, proto::union_war_check_season_enroll{}).season, 2)
        << "the month between held none";
}

// Players' guilds of one zone meet each other in the first round, two by two, before any made-up guild; one left over
// meets what the draw gave it. Their match is fought, even between two armies that nobody placed, and has its replay.
// Three or four players' guilds and the made-up ones overflow the peak zone into a second.
TEST_F(StandInWarSeason, PlayersGuildsMeetEachOtherInTheFirstRound) {
    constexpr std::int64_t kDay = 86400;
    // The first round of every zone that the draw made.
    const auto roundOne = [&] {
        std::vector<proto::unionWarMatch> matches;
        for (std::int64_t id = 0;; ++id) {
            const auto shown = server().ask(*leader_, proto::union_war_view_zone_info{.zone_id = id});
            if (shown.err.has()) return matches;
            matches.insert(matches.end(), shown.round_1_info->begin(), shown.round_1_info->end());
        }
    };
    for (const int players : {2, 3, 4}) {
        SCOPED_TRACE(players);
        at(moment(RT::UNION_WAR_ENROLL, 0));
        std::vector<std::int64_t> guilds{guild_};
        ASSERT_EQ(refusal(*leader_, proto::union_war_enroll{}), "");
        for (int i = 1; i < players; ++i) {
            standin::Client& founder = robot(fmt::format("founder{}-{}", players, i));
            const auto founded = server().ask(
                founder, proto::union_create{
                             .info = proto::unionSettings{
                                 .union_name = fmt::format("Ford{}{}", players, i), .lang = "en", .union_type = 1}});
            ASSERT_FALSE(founded.err.has()) << *founded.err;
            guilds.push_back(founded.union_info->union_id);
            ASSERT_EQ(refusal(founder, proto::union_war_enroll{}), "");
        }
        const auto isPlayers = [&](std::int64_t id) { return std::ranges::find(guilds, id) != guilds.end(); };

        at(moment(RT::UNION_WAR_ENROLL, 1) + 1);
        int facing = 0;
        int againstOthers = 0;
        for (const proto::unionWarMatch& match : roundOne()) {
            const bool a = isPlayers(match.union_id_A);
            const bool b = isPlayers(match.union_id_B);
            facing += a && b ? 1 : 0;
            againstOthers += a != b ? 1 : 0;
        }
        EXPECT_EQ(facing, players / 2);
        EXPECT_EQ(againstOthers, players % 2);

        at(moment(RT::UNION_WAR_ROUND_1, 1) + 1);
        int decided = 0;
        for (const proto::unionWarMatch& match : roundOne()) {
            if (!isPlayers(match.union_id_A) || !isPlayers(match.union_id_B)) continue;
            EXPECT_TRUE(match.who_is_win == match.union_id_A || match.who_is_win == match.union_id_B);
            const auto replay =
                server().ask(*member_, proto::union_war_view_battle_replay{.battle_id = match.battle_id});
            EXPECT_FALSE(replay.err.has()) << replay.err.valueOr("");
            EXPECT_EQ(replay.who_is_win, match.who_is_win);
            ++decided;
        }
        EXPECT_EQ(decided, players / 2);

        // A later month's season draws the next case afresh.
        at(moment(RT::UNION_WAR_END, 0) + 1);
        while (moment(RT::UNION_WAR_ENROLL, 0) <= static_cast<double>(server().now())) {
            at(static_cast<double>(server().now() + kDay));
        }
    }
}

// On a host whose zone is not the one that it declares, the season still opens at midnight of the month's first Monday
// in the zone that it tells its clients.
TEST_F(StandInWarSeason, OpensItsSeasonInTheZoneThatItDeclaresOnAHostInAnotherZone) {
    // The next test's set-up fixes the zone again.
    setenv("TZ", "America/New_York", 1);
    tzset();
    engine::clock::setZoneOffset(std::nullopt);
    const std::int64_t firstMonday = firstMondayInDeclaredZone();

    at(static_cast<double>(firstMonday - 1));
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "union_war_not_enrolling");
    at(static_cast<double>(firstMonday));
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "");
}

// A player on a device at UTC, logged in to a server at +8, sees the season open when the server opens it.
TEST_F(StandInWarSeason, ClientAtAnotherZoneCountsTheSeasonFromTheServersFirstMonday) {
    engine::clock::setZoneOffset(0);
    Time::setServerTime(static_cast<double>(server().now()), server().options().zoneOffset);
    const std::int64_t firstMonday = firstMondayInDeclaredZone();
    const auto opening = RefreshManager::getRefreshMoments(RT::UNION_WAR_ENROLL).at(0).number("start_time");
    const double enrolOpens = static_cast<double>(firstMonday) + opening;

    at(enrolOpens - 1);
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "union_war_not_enrolling");
    const InfoUnion::WarStep before = InfoUnion::warStepAt(enrolOpens - 1);
    EXPECT_EQ(before.step, STEP::INVALID);
    EXPECT_EQ(before.next, enrolOpens);
    at(enrolOpens);
    EXPECT_EQ(refusal(*leader_, proto::union_war_enroll{}), "");
    EXPECT_EQ(InfoUnion::warStepAt(enrolOpens).step, STEP::ENROLL);
}

}
