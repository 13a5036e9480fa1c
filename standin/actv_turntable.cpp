// The wheels of activities: a roll takes the cost item while there is enough of it, else the alternative, and draws
// one reward of the round that has not been drawn; once the grand prize is out, the next round may begin.

#include "model/actv/info_actv_turntable.h"
#include "proto/actv.h"
#include "runtime/game_config.h"
#include "standin/actv.h"
#include "standin/actv_kinds.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

using proto::actvTurntableInfo;
constexpr int kActvTurntableKind = GameConfig::ACTV_TYPE::turntable;
constexpr int kGrandPrize = 1;

// Positions are 1-based and bits 0-based, so index 1 gives 1 and index 4 gives 8. An index below 1
// would make the shift undefined.
std::int64_t actvTurntableBitOf(int index) {
    return std::int64_t{1} << (index - 1);
}

std::vector<actvTurntableInfo>& turntableRecordsOf(Account& account) {
    auto& list = account.state<proto::actvTurntableState>().list;
    // Records are added on first use: each activity of this kind without one gets round 1 and an
    // empty mask, and records already in the list keep their progress.
    for (const std::int64_t actvID : activitiesOfKind(account, kActvTurntableKind)) {
        if (find(list, &actvTurntableInfo::actv_id, actvID)) continue;
        list.edit().push_back(
            {.actv_id = actvID, .config_id = configInteger(actvID, "turntable"), .curr_turn = 1, .turn_data = 0});
    }
    return list.edit();
}

actvTurntableInfo& openRecordActvTurntable(Account& account, std::int64_t actvID) {
    // Called for its side effect: it adds a missing record, so the lookup below can find one for
    // an activity that has just opened.
    turntableRecordsOf(account);
    require(isActivityOpen(account, actvID, kActvTurntableKind), "actv_closed");
    actvTurntableInfo* record =
        find(account.state<proto::actvTurntableState>().list, &actvTurntableInfo::actv_id, actvID);
    require(record != nullptr, "bad_request");
    return *record;
}

void payForRoll(Account& account, const actvTurntableInfo& record) {
    const auto cost = InfoActvTurntable::getCost(CsvParser::findCsvData("turntable", record.config_id));
    // A costID of 0 means there is no cost item, and the roll goes straight to the alternative. A
    // costNum of 0 makes the roll free.
    if (cost.costID != 0 && cost.costSuffices(held(account, cost.costID))) {
        if (cost.costNum > 0) pay(account, {{cost.costID, cost.costNum}});
        return;
    }
    require(cost.zuanSuffices(held(account, cost.zuanID)), "item_not_enough");
    pay(account, {{cost.zuanID, cost.zuanNum}});
}

void roll(Account& account, const proto::actv_turntable_roll& request, proto::actv_turntable_roll::Reply& reply) {
    actvTurntableInfo& record = openRecordActvTurntable(account, request.actv_id);
    const auto rewards = InfoActvTurntable::getRewards(InfoActvTurntable::getCSV(record));
    std::vector<int> left;
    // The bound is the smaller of the wheel's positions and the rewards listed, so rewards[cell -
    // 1] stays in range.
    for (int index = 1; index <= std::min<int>(InfoActvTurntable::kPositions, std::ssize(rewards)); ++index) {
        if ((record.turn_data & actvTurntableBitOf(index)) == 0) left.push_back(index);
    }
    require(!left.empty(), "turntable_empty");
    // Payment follows the check for an empty wheel, so a finished round takes nothing.
    payForRoll(account, record);
    // The roll picks among undrawn positions, not all of them: with left = {2, 5, 7}, a roll of 1
    // gives cell 5, which sets bit value 16 and grants rewards[4].
    const int cell = left[static_cast<std::size_t>(account.server().roll(0, std::ssize(left) - 1))];
    record.turn_data = record.turn_data | actvTurntableBitOf(cell);
    account.push(proto::actv_turntable_sync{.list = std::vector{record}});
    countActvTarget(account, "turntable_roll");
    reply.cell = cell;
    reply.rewards = grant(account, {rewards[static_cast<std::size_t>(cell - 1)]});
}

void nextRound(Account& account, const proto::actv_turntable_reset& request) {
    actvTurntableInfo& record = openRecordActvTurntable(account, request.actv_id);
    // Position 1 alone decides this; rewards still undrawn are given up when the mask is cleared.
    require((record.turn_data & actvTurntableBitOf(kGrandPrize)) != 0, "turntable_not_done");
    record.curr_turn = record.curr_turn + 1;
    record.turn_data = 0;
    account.push(proto::actv_turntable_sync{.list = std::vector{record}});
}

}

void addActvTurntable(Server& server) {
    server.on<proto::actv_turntable_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = turntableRecordsOf(account); });
    server.on<proto::actv_turntable_roll>(
        [](Account& account, const auto& request, auto& reply) { roll(account, request, reply); });
    server.on<proto::actv_turntable_reset>(
        [](Account& account, const auto& request, auto&) { nextRound(account, request); });
}

}
