// The targets of activities: what the player does counts toward them, and the award comes once every one is reached.
// A daily record of an earlier day counts from 0 again.

#include "proto/actv.h"
#include "runtime/game_config.h"
#include "standin/actv.h"
#include "standin/actv_kinds.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <cmath>

namespace standin {
namespace {

using proto::actvAchieveRecord;
constexpr std::int64_t kActvAchieveDay = 86400;
// Stands in the place of a target's id in the record that notes a claimed award, so claims and
// counts share one list. No target may have this id.
constexpr std::int64_t kAward = -1;
constexpr int kDaily = 1;
constexpr int kFull = 2;

struct Kind {
    int type;       ///< of the activity
    int recordType; ///< of its records
    const char* targets;
    const char* award;
};
// The order matters: kindOf and the query's reply pick the daily kind at 0 and the full one at 1.
constexpr Kind kKinds[] = {
    {GameConfig::ACTV_TYPE::achieve, kDaily, "day_target", "day_award"},
    {GameConfig::ACTV_TYPE::achieve_full, kFull, "full_target", "full_award"},
};

// Every type but achieve_full is taken as the daily kind.
const Kind& kindOf(int actvType) {
    return actvType == GameConfig::ACTV_TYPE::achieve_full ? kKinds[1] : kKinds[0];
}

std::int64_t dayOf(Account& account, std::int64_t time) {
    const std::int64_t zone = account.server().options().zoneOffset;
    // Rounds down below 0 too: a time of 0 in a zone of -3600 falls on day -1, where whole-number
    // division would give day 0.
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(time + zone) / static_cast<double>(kActvAchieveDay)));
}

std::int64_t countOf(Account& account, const actvAchieveRecord& record) {
    // An old daily record only reads as 0 here and is not changed; the next count or claim writes
    // over it. Full records never run out.
    if (record.type == kDaily && dayOf(account, record.day_time) < dayOf(account, account.now())) return 0;
    return record.count;
}

std::vector<proto::actvAchieveItem> entriesOf(std::string_view text) {
    std::vector<proto::actvAchieveItem> entries;
    for (const ItemCount& item : itemList(text)) entries.push_back({.id = item.base_id, .num = item.num});
    return entries;
}

std::vector<proto::actvAchieveConfig> configsOf(Account& account, const Kind& kind) {
    std::vector<proto::actvAchieveConfig> configs;
    // Takes in scheduled activities that are not open as well.
    for (const std::int64_t actvID : activitiesOfKind(account, kind.type)) {
        configs.push_back({.actv_id = actvID,
                           .target = entriesOf(configText(actvID, kind.targets)),
                           .award = entriesOf(configText(actvID, kind.award))});
    }
    return configs;
}

// A record is known by its type, activity and base id together, and is added with a count of 0 if
// missing. Adding may move the others, so do not hold a reference across another call.
actvAchieveRecord& actvAchieveRecordOf(Account& account, int recordType, std::int64_t actvID, std::int64_t baseID) {
    auto& list = account.state<proto::actvAchieveState>().list;
    for (actvAchieveRecord& record : list.edit()) {
        if (record.type == recordType && record.actv_id == actvID && record.base_id == baseID) return record;
    }
    return list.edit().emplace_back(
        actvAchieveRecord{.type = recordType, .actv_id = actvID, .base_id = baseID, .count = 0, .day_time = 0});
}

std::vector<proto::serverReward> claimActvAchieve(Account& account, const proto::actv_achieve_get_reward& request) {
    const Kind& kind = kindOf(static_cast<int>(*request.actv_type));
    require(isActivityOpen(account, request.actv_id, kind.type), "actv_closed");
    for (const ItemCount& target : itemList(configText(request.actv_id, kind.targets))) {
        require(countOf(account, actvAchieveRecordOf(account, kind.recordType, request.actv_id, target.base_id)) >=
                    target.num,
                "actv_achieve_not_done");
    }
    actvAchieveRecord& award = actvAchieveRecordOf(account, kind.recordType, request.actv_id, kAward);
    // The claim is a count of 1 under the same day rule: a daily award can be claimed again the
    // next day, a full one only once.
    require(countOf(account, award) == 0, "actv_achieve_claimed");
    award.count = 1;
    // Without today's time the daily claim would read as 0, and the award could be taken again at
    // once.
    award.day_time = account.now();
    account.push(proto::actv_achieve_sync{{.list = std::vector{award}}});
    return grant(account, itemList(configText(request.actv_id, kind.award)));
}

}

// One deed may raise several records: every open activity of both kinds whose targets name a goal
// with this `count`. Changed records go out in a single push.
void countActvTarget(Account& account, std::string_view count, std::int64_t amount) {
    std::vector<actvAchieveRecord> changed;
    for (const Kind& kind : kKinds) {
        for (const std::int64_t actvID : activitiesOfKind(account, kind.type)) {
            if (!isActivityOpen(account, actvID, kind.type)) continue;
            for (const ItemCount& target : itemList(configText(actvID, kind.targets))) {
                const Row goal = CsvParser::findCsvData("actv_achieve", target.base_id);
                if (!goal || goal.text("count") != count) continue;
                actvAchieveRecord& record = actvAchieveRecordOf(account, kind.recordType, actvID, target.base_id);
                // Adds to what countOf gives, not to the stored number: after 4 yesterday, 1 more
                // today makes 1 for a daily target and 5 for a full one.
                record.count = countOf(account, record) + amount;
                // Has to follow the line above: with the time set first, yesterday's count would
                // pass for today's.
                record.day_time = account.now();
                changed.push_back(record);
            }
        }
    }
    if (!changed.empty()) account.push(proto::actv_achieve_sync{{.list = changed}});
}

void addActvAchieve(Server& server) {
    server.on<proto::actv_achieve_query>([](Account& account, const auto&, auto& reply) {
        // A day signed in counts once a day.
        bool counted = false;
        // Today's login is recognized by the trace it leaves: a daily record with a "login" goal
        // whose count for today is above 0.
        for (const actvAchieveRecord& record : *account.state<proto::actvAchieveState>().list) {
            const Row goal = CsvParser::findCsvData("actv_achieve", record.base_id);
            if (goal && goal.text("count") == "login" && record.type == kDaily && countOf(account, record) > 0)
                counted = true;
        }
        // Comes before the reply is filled, so the list sent already has today's login in it.
        if (!counted) countActvTarget(account, "login");
        reply.list = account.state<proto::actvAchieveState>().list;
        reply.config_day = configsOf(account, kKinds[0]);
        reply.config_full = configsOf(account, kKinds[1]);
    });
    server.on<proto::actv_achieve_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimActvAchieve(account, request); });
}

}
