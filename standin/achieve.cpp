/*
 * Counts a player's deeds toward chains of achievements and pays out their steps one at a time.
 * countAchieve raises the count of the open chains of a kind; claim moves a chain on by one step
 * and grants that step's items. Both work on the records in achieveState and push what they
 * changed.
 */
#include "standin/achieve.h"

#include "proto/achieve.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "standin/first_achieve.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <map>

namespace standin {
namespace {

using proto::achieveInfo;

int maxStepOf(std::int64_t achieveID) {
    int largest = 0;
    for (const Row& row : CsvParser::getCsvList("achievement", {.filters = {{"achieve_id", achieveID}}}))
        largest = std::max(largest, row.integer("step"));
    return largest;
}

// Finished means that the last step was claimed, not just reached. A chain without a record is not
// finished.
bool isFinished(Account& account, std::int64_t achieveID) {
    const achieveInfo* record = find(account.state<proto::achieveState>().list, &achieveInfo::achieve_id, achieveID);
    return record && record->step >= maxStepOf(achieveID);
}

/// A chain waits until the one that it names is finished: only then does it count.
bool isOpen(Account& account, const Row& row) {
    return !row.isSet("pre_achieve") || isFinished(account, row.integer("pre_achieve"));
}

std::vector<proto::serverReward> claim(Account& account, const proto::achieve_get_reward& request) {
    const Row row = rowOf("achievement", request.id);
    auto& record =
        findOrAdd(account.state<proto::achieveState>().list, &achieveInfo::achieve_id, row.integer64("achieve_id"));
    // Steps go in order: at step 2 only the row of step 3 passes. Claims take nothing off `count`,
    // so each `value` is measured from the chain's beginning.
    require(isOpen(account, row) && row.integer64("step") == record.step + 1 && record.count >= row.integer64("value"),
            "achieve_not_due");
    record.step = record.step + 1;
    account.push(proto::achieve_sync{.list = std::vector{record}});
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(row, {"reward_id_", "reward_num_"}, {"id", "num"}))
        items.push_back({item.id(), item.integer64("num")});
    return grant(account, items);
}

}

void countAchieve(Account& account, std::string_view kind, std::int64_t amount) {
    // Keeps one row for each chain, the first, so that a deed counts once and not once for every
    // step. Its `pre_achieve` therefore decides for the whole chain.
    std::map<std::int64_t, Row> chains;
    for (const Row& row : CsvParser::getCsvList("achievement", {.filters = {{"kind", std::string(kind)}}}))
        chains.try_emplace(row.integer64("achieve_id"), row);
    std::vector<achieveInfo> changed;
    for (const auto& [achieveID, row] : chains) {
        if (!isOpen(account, row) || isFinished(account, achieveID)) continue;
        auto& record = findOrAdd(account.state<proto::achieveState>().list, &achieveInfo::achieve_id, achieveID);
        record.count = record.count + amount;
        changed.push_back(record);
    }
    if (!changed.empty()) account.push(proto::achieve_sync{.list = changed});
    // Runs even when no chain has changed.
    countFirstAchieve(account, kind, amount);
}

void addAchieve(Server& server) {
    server.answerWithState<proto::achieve_query, proto::achieveState>();
    server.on<proto::achieve_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claim(account, request); });
}

}
