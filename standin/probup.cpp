// The raised chances: each scheduled activity of the probability-up kind raises the rows of its row's `probup` column
// of "actv_schedule" ("row of probup:level;..."), whether it is open or not; the client asks the activity. The
// features that the rows raise pay them while the activity is open (`raiseOf`).

#include "standin/probup.h"

#include "proto/probup.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/string_util.h"
#include "standin/actv.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"

#include <algorithm>

namespace standin {
namespace {

std::vector<proto::probupEntry> raisesOf(Account& account) {
    std::vector<proto::probupEntry> list;
    for (const std::int64_t id : activitiesOfKind(account, GameConfig::ACTV_TYPE::probup)) {
        const Row row = CsvParser::findCsvData("actv_schedule", id);
        if (!row) continue;
        for (const std::string& pair : StringUtil::split(row.text("probup"), ";")) {
            const std::vector<std::string> parts = StringUtil::split(pair, ":");
            if (parts.size() == 2)
                list.push_back({.actv_id = id, .id = std::stoll(parts[0]), .open = std::stoll(parts[1])});
        }
    }
    return list;
}

bool isInForce(Account& account, std::int64_t actvID) {
    if (!isActivityOpen(account, actvID, GameConfig::ACTV_TYPE::probup)) return false;
    const auto activity = findActivity(account, actvID);
    return activity && activity->limit_level <= playerLevel(account);
}

}

std::int64_t raiseOf(Account& account, int type) {
    std::int64_t most = 0;
    for (const proto::probupEntry& raise : raisesOf(account)) {
        const Row row = CsvParser::findCsvData("probup", raise.id);
        if (!row || row.integer("type") != type || raise.open < 1 || !isInForce(account, raise.actv_id)) continue;
        most = std::max(most, row.integer64(fmt::format("value_{}", *raise.open)));
    }
    return most;
}

void addProbup(Server& server) {
    server.on<proto::probup_query>(
        [](Account& account, const auto&, proto::probup_query::Reply& reply) { reply.list = raisesOf(account); });
}

}
