// The raised chances: each scheduled activity of the probability-up kind raises the rows of its row's `probup` column
// of "actv_schedule" ("row of probup:level;..."), whether it is open or not; the client asks the activity.

#include "proto/probup.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/string_util.h"
#include "standin/actv.h"
#include "standin/frame/server.h"

namespace standin {

void addProbup(Server& server) {
    server.on<proto::probup_query>([](Account& account, const auto&, proto::probup_query::Reply& reply) {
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
        reply.list = list;
    });
}

}
