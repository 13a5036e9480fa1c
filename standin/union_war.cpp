// The guild war's season on the stand-in's clock: enrolment, the draw into zones of 32 guilds (the strongest in the
// peak zone, zone 0), the bracket of five knock-out rounds, the bets on the peak zone and the guilds' history. The
// made-up guilds always take part. A season is brought up to the clock at every request that reads it, so a test
// may move the clock by days at once.

#include "base/wire/record.h"
#include "model/union/info_union_war.h"
#include "proto/union.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"
#include "standin/union.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace standin {
namespace {

namespace STEP = InfoUnion::UNION_WAR_STEP;
namespace RT = RefreshManager::TYPE;
using InfoUnion::kWarRounds;

proto::unionWarWorld& war(Server& server) {
    return server.world().state<proto::unionWarWorld>();
}

InfoUnion::WarStep stepOf(Server& server) {
    return InfoUnion::warStepAt(static_cast<double>(server.now()));
}

/// This month's enrolment start: a season is known by it.
std::int64_t enrolmentStart(Server& server) {
    const auto section = RefreshManager::getSection(RT::UNION_WAR_ENROLL, static_cast<double>(server.now()));
    return static_cast<std::int64_t>(std::ranges::min(section.moments));
}

/// A new season begins with its enrolment; the last one's history is written by then.
void openSeason(Server& server) {
    proto::unionWarWorld& season = war(server);
    const std::int64_t start = enrolmentStart(server);
    if (server.now() < start || season.season_start == start) return;
    season.season = season.season + 1;
    season.season_start = start;
    season.enrolled = std::vector<std::int64_t>();
    season.drawn = 0;
    season.decided_round = 0;
    season.zones = std::vector<proto::unionWarZoneState>();
}

/// Brings the season up to the clock.
void advance(Server& server) {
    openSeason(server);
}

bool isEnrolled(Server& server, std::int64_t union_id) {
    const proto::unionWarWorld& season = war(server);
    return std::ranges::find(*season.enrolled, union_id) != season.enrolled->end();
}

void checkSeason(Account& account, const proto::union_war_check_season_enroll&,
                 proto::union_war_check_season_enroll::Reply& reply) {
    Server& server = account.server();
    advance(server);
    const InfoUnion::WarStep step = stepOf(server);
    const proto::unionGuild* guild = guildOf(account);
    reply.step = step.step;
    reply.season = war(server).season;
    reply.round = step.round.value_or(step.step == STEP::WAR_WATING_END ? kWarRounds : 1);
    reply.enroll = guild && isEnrolled(server, guild->info->union_id) ? 1 : 0;
}

void enroll(Account& account, const proto::union_war_enroll&, proto::union_war_enroll::Reply&) {
    Server& server = account.server();
    advance(server);
    const proto::unionGuild* guild = guildOf(account);
    require(guild != nullptr, "union_none");
    requireUnionRight(account, "war_enroll");
    require(stepOf(server).step == STEP::ENROLL, "union_war_not_enrolling");
    require(!isEnrolled(server, guild->info->union_id), "union_war_enrolled");
    war(server).enrolled.edit().push_back(guild->info->union_id);
}

}

void addUnionWar(Server& server) {
    server.on<proto::union_war_check_season_enroll>(checkSeason);
    server.on<proto::union_war_enroll>(enroll);
    server.on<proto::union_war_trigger_check>([](Account& account, const auto&, auto&) { advance(account.server()); });
    server.on<proto::union_pve_trigger_check>([](Account&, const auto&, auto&) {});
}

}
