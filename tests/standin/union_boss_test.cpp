// The guild boss's rewards as the sample pack tunes them: one player alone, past the first hour, reaches the first
// boss's mark with the challenges of its window.

#include "driver/server_fixture.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"

#include <gmock/gmock.h>

namespace {

namespace RT = RefreshManager::TYPE;

/// Several rosters, each of its own draw, and so several seeds of the fights.
constexpr int kPlayers = 4;

class StandInGuildBoss : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        serverOptions.pastFirstHour = true;
    }

    template <class M>
    auto ask(standin::Client& sender, const M& request) {
        auto reply = server().ask(sender, request);
        EXPECT_FALSE(reply.err.has()) << M::kName << ": " << reply.err.valueOr("");
        return reply;
    }

    /// A player alone founds a guild, lends the most heroes of the roster that the reserve takes and places them, the
    /// strongest first, during the war's enrolment, when the army may change.
    standin::Client& soleMember(const std::string& name, double enrolment) {
        server().setTime(enrolment);
        standin::Account& account = server().createAccount(name);
        account.state<proto::userInfo>().nickname = name;
        standin::Client& player = server().addRobot(account);
        ask(player,
            proto::union_create{.info = proto::unionSettings{.union_name = name, .lang = "en", .union_type = 1}});
        std::vector<proto::heroInfo> heroes = *account.state<proto::heroState>().heroes;
        std::ranges::stable_sort(heroes, std::greater{}, [](const auto& hero) { return *hero.level; });
        const auto most = CsvParser::getCsvData("union_config", "union_war_prepare_max").integer64("value");
        std::vector<std::int64_t> roster;
        for (const proto::heroInfo& hero : heroes) {
            if (std::ssize(roster) < most) roster.push_back(hero.id);
        }
        ask(player, proto::union_war_set_prepare_hero{.hero_ids = roster});
        ask(player, proto::union_war_mutext_holding{.flag = 1});
        std::vector<proto::gwarHeroInfo> lent = *ask(player, proto::union_war_get_all_hero{.is_watch = 0}).all_heros;
        std::ranges::stable_sort(lent, std::greater{}, [](const auto& hero) { return *hero.score; });
        std::vector<proto::unionWarHeroPos> places;
        for (std::size_t i = 0; i < lent.size(); ++i) {
            places.push_back({.uid = lent[i].uid, .position = static_cast<std::int64_t>(i) + 1});
        }
        ask(player, proto::union_war_set_hero_in_battle{.heros = places});
        ask(player, proto::union_war_mutext_holding{.flag = 0});
        return player;
    }
};

TEST_F(StandInGuildBoss, OnePlayerAloneReachesTheFirstBossesMarkWithTheChallengesOfItsWindow) {
    const double enrolment = RefreshManager::getSection(RT::UNION_WAR_ENROLL, server().now()).moments.at(0) + 3600;
    const std::vector<Row> bosses = CsvParser::getCsvList("gwar_boss");
    ASSERT_FALSE(bosses.empty());
    const Row& first = bosses.front();
    const std::int64_t mark = first.integer64("score_reward");
    const std::int64_t challenges = CsvParser::getCsvData("union_config", "union_pve_boss_times").integer64("value");
    for (int made = 0; made < kPlayers; ++made) {
        standin::Client& player = soleMember(fmt::format("player_{}", made), enrolment);
        server().setTime(RefreshManager::getSection(RT::UNION_PVE_BOSS1, enrolment).moments.at(0) + 3600);
        std::int64_t total = 0;
        for (std::int64_t fight = 0; fight < challenges; ++fight) {
            const auto battle = ask(player, proto::union_pve_challenge_boss{.stage_id = first.id(), .fight_type = 1});
            total += battle.score;
        }
        EXPECT_GE(total, mark) << "player " << made << " scored " << total << " in " << challenges << " fights";
    }
}

}
