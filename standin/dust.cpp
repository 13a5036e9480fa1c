// The dust season on the stand-in's clock: the timetable of the seasons of the sheet "dust", each account's record of
// them, the prepare stage and the floors of a run, and the substitutes behind the team's slots.

#include "proto/dust.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

constexpr std::int64_t kDay = 86400;
/// A season of the timetable opens a day before the stand-in first needs it, runs four weeks, and closes two days
/// later. Tests set the timetable themselves.
constexpr std::int64_t kOpenedBefore = kDay;
constexpr std::int64_t kMainDays = 28;
constexpr std::int64_t kClosingDays = 2;

proto::dustWorld& worldOf(Account& account) {
    auto& world = account.server().world().state<proto::dustWorld>();
    if (world.gm_list->empty()) {
        const std::int64_t start = account.now() - kOpenedBefore;
        for (const Row& row : CsvParser::getCsvList("dust")) {
            const std::int64_t mainEnd = start + kMainDays * kDay;
            world.gm_list.edit().push_back(
                {.id = row.id(), .stime = start, .pre_etime = mainEnd, .etime = mainEnd + kClosingDays * kDay});
        }
    }
    return world;
}

proto::dustState& stateOf(Account& account) {
    return account.state<proto::dustState>();
}

void query(Account& account, const proto::dust_query&, proto::dust_query::Reply& reply) {
    reply.list = stateOf(account).list;
    reply.gm_list = worldOf(account).gm_list;
}

}

void addDust(Server& server) {
    server.on<proto::dust_query>(query);
}

}
