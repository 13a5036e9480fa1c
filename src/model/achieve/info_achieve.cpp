/*
 * Keeps one record per achievement chain, with the steps done and the running count, and finds
 * each chain's current row by comparing the record with the table. Lists, labels and red dots are
 * worked out anew from the records at each call, so they need no upkeep after a push. Labels take
 * their dots from getList, and the total is the sum of the labels. Claiming a step only sends a
 * request; the chain moves on when its record does.
 */
#include "model/achieve/info_achieve.h"

#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <algorithm>
#include <map>

namespace InfoAchieve {
namespace {

std::map<std::int64_t, proto::achieveInfo> records;

void store(const proto::achieveInfo& record) {
    records[record.achieve_id] = record;
}

}

void init() {
    Connection::listen<proto::achieve_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::achieve_query{},
        [onSuccess](const proto::achieve_query::Reply& reply) {
            // The records are stored first, so the caller's callback already reads the new ones.
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        onFailure);
}

void onQuery(const proto::achieve_query::Reply& loaded) {
    // A load is complete, so chains it does not name are forgotten; a push leaves the others
    // alone.
    records.clear();
    for (const auto& record : *loaded.list) store(record);
}

void sync(const proto::achieve_sync& push) {
    for (const auto& record : *push.list) store(record);
    ManagerInfo::dataChange(kTopic);
}

Progress getAchieveInfo(int achieveID) {
    const auto found = records.find(achieveID);
    if (found == records.end()) return {};
    return {.step = found->second.step, .count = found->second.count};
}

int getMaxStep(int achieveID) {
    // Filled from the table on first use and kept from then on, because finishing is asked for
    // many rows in each list.
    static std::map<int, int> maxSteps;
    if (maxSteps.empty()) {
        for (const Row& row : CsvParser::getCsvList("achievement")) {
            int& largest = maxSteps[row.integer("achieve_id")];
            largest = std::max(largest, row.integer("step"));
        }
    }
    const auto found = maxSteps.find(achieveID);
    return found == maxSteps.end() ? 0 : found->second;
}

bool isFinished(int achieveID) {
    // A record is required, since a chain without one has step 0, and one without rows has a
    // largest step of 0: the comparison alone would call it finished.
    return records.contains(achieveID) && getAchieveInfo(achieveID).step >= getMaxStep(achieveID);
}

double progressOf(const Item& item) {
    const std::int64_t value = item.row.integer64("value");
    // Returning here also keeps the division below from a zero value.
    if (value <= 0) return 1;
    return std::min(1.0, static_cast<double>(item.count) / static_cast<double>(value));
}

bool isClaimable(const Item& item) {
    return item.count >= item.row.integer64("value");
}

List getList(int label) {
    List list;
    for (const Row& row : CsvParser::getCsvList("achievement")) {
        if (row.isSet("pre_achieve") && !isFinished(row.integer("pre_achieve"))) continue;
        const auto [step, count] = getAchieveInfo(row.integer("achieve_id"));
        // The record's step is the last one done, so the row after it is current. At step 2, the
        // row of step 3 is shown and rows 1 and 2 count as done. The label is checked inside this
        // branch so that done steps are counted under all labels.
        if (row.integer64("step") == step + 1) {
            if (row.integer("label") == label) list.items.push_back({.row = row, .count = count});
        } else if (row.integer64("step") <= step) {
            ++list.done;
        }
    }
    std::ranges::stable_sort(list.items, [](const Item& left, const Item& right) {
        const double a = progressOf(left);
        const double b = progressOf(right);
        // Equal progress falls back to the chain's id, which keeps the order steady between calls.
        if (a != b) return a > b;
        return left.row.integer("achieve_id") < right.row.integer("achieve_id");
    });
    return list;
}

std::vector<Label> getLabelList() {
    std::vector<Label> labels;
    for (const Row& row : CsvParser::getCsvList("achievement_label")) {
        const auto items = getList(row.id()).items;
        labels.push_back({.row = row, .redot = static_cast<int>(std::ranges::count_if(items, isClaimable))});
    }
    return labels;
}

int countRedot() {
    int sum = 0;
    for (const Label& label : getLabelList()) sum += label.redot;
    return sum;
}

void getReward(int id, OnReply<proto::achieve_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::achieve_get_reward{.id = id}, onSuccess, onFailure);
}

}
