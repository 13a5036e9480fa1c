// The monster hunt: each scheduled activity of the kind hunts the monsters of its row's `hunt` column of
// "actv_schedule" ("monster:daily number;..."). The counts are the account's; the stand-in counts no kills.

#include "proto/actv.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/string_util.h"
#include "standin/actv.h"
#include "standin/frame/server.h"

namespace standin {
namespace {

std::vector<proto::actvMonsterConfig> actvMonsterConfigsOf(Account& account) {
    std::vector<proto::actvMonsterConfig> configs;
    for (const std::int64_t id : activitiesOfKind(account, GameConfig::ACTV_TYPE::monster)) {
        const Row row = CsvParser::findCsvData("actv_schedule", id);
        if (!row || !row.has("hunt")) continue;
        std::vector<proto::actvMonsterEntry> monsters;
        for (const std::string& pair : StringUtil::split(row.text("hunt"), ";")) {
            const std::vector<std::string> parts = StringUtil::split(pair, ":");
            if (parts.size() == 2) monsters.push_back({.id = std::stoll(parts[0]), .daily_num = std::stoll(parts[1])});
        }
        configs.push_back({.actv_id = id, .monster = monsters});
    }
    return configs;
}

}

void addActvMonster(Server& server) {
    server.on<proto::actv_monster_query>([](Account& account, const auto&, proto::actv_monster_query::Reply& reply) {
        reply.list = account.state<proto::actvMonsterState>().list;
        reply.config_list = actvMonsterConfigsOf(account);
    });
}

}
