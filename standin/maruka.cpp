// The daily milestones: each is paid once a period of its reset calendar.

#include "proto/maruka.h"
#include "model/maruka/info_maruka.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

void claim(Account& account, const proto::maruka_get_reward& request, proto::maruka_get_reward::Reply& reply) {
    const Row row = rowOf(InfoMaruka::kRewardSheet, request.id);
    require(decltype(proto::marukaInfo::reward_time)::contains(row.id()));
    auto& record = account.state<proto::marukaInfo>();
    Field<std::int64_t>& claimed = record.reward_time[row.id()];
    require(!claimed.has() ||
                RefreshManager::checkTimePassed(RefreshManager::TYPE::MARUKA_REWARD, static_cast<double>(account.now()),
                                                static_cast<double>(*claimed), account.server().options().zoneOffset),
            "maruka_claimed");
    std::vector<ItemCount> items;
    for (const Row& entry : SheetUtil::getColumnList(row, {"reward_item_", "reward_num_"}, {"id", "num"})) {
        items.push_back({entry.integer("id"), entry.integer("num")});
    }
    claimed = account.now();
    proto::marukaInfo push;
    push.reward_time[row.id()] = *claimed;
    account.push(proto::maruka_sync{push});
    reply.rewards = grant(account, items);
}

}

void addMaruka(Server& server) {
    server.answerWithState<proto::maruka_query, proto::marukaInfo>();
    server.on<proto::maruka_get_reward>(claim);
}

}
