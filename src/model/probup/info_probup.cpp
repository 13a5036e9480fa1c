/*
 * Keeps the raise levels the server sends for each activity and merges them into one list. The
 * query reply and the push both replace the whole table through `store`, but only the push
 * announces a change. Whether an activity is open is checked on reading, so its raises drop out
 * when it closes without any message.
 */
#include "model/probup/info_probup.h"

#include "base/checked_math.h"
#include "model/actv/info_actv.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"

#include <algorithm>
#include <map>

namespace InfoProbup {
namespace {

/// By activity, then by row: the level.
std::map<int, std::map<int, int>> raises;

void store(const std::vector<proto::probupEntry>& list) {
    raises.clear();
    for (const proto::probupEntry& entry : list) {
        // Entries with a number too large for `int` are skipped, which keeps the casts below
        // exact.
        if (fitsIntID(entry.actv_id) && fitsIntID(entry.id) && fitsIntID(entry.open))
            raises[static_cast<int>(*entry.actv_id)][static_cast<int>(*entry.id)] = static_cast<int>(*entry.open);
    }
}

// No types at all lets every row through, while an empty list lets none through.
bool passes(const Types& types, int type) {
    return !types || std::ranges::find(*types, type) != types->end();
}

}

void init() {
    Connection::listen<proto::probup_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::probup_query{},
        [onSuccess](const proto::probup_query::Reply& reply) {
            // Stored first, so that `onSuccess` already sees the new raises.
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::probup_query::Reply& reply) {
    store(*reply.list);
}

void sync(const proto::probup_sync& push) {
    store(*push.list);
    ManagerInfo::dataChange(kTopic);
}

bool checkOpening(int actvID) {
    return InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::probup);
}

std::vector<Entry> getList(const Types& types, std::optional<int> actvID) {
    std::map<int, int> highest;
    for (const auto& [actv, rows] : raises) {
        if ((actvID && actv != *actvID) || !checkOpening(actv)) continue;
        for (const auto& [row, level] : rows) {
            // A level of 0 is no raise. A new row starts at 0 in `highest`, so levels 1 and 3 from
            // two activities end as 3.
            if (level > 0) highest[row] = std::max(highest[row], level);
        }
    }
    std::vector<Entry> list;
    // Going through the sheet drops raises whose row it does not list.
    for (const Row& row : CsvParser::getCsvList("probup", {.sortKey = "id"})) {
        const auto level = highest.find(row.id());
        if (level != highest.end() && passes(types, row.integer("type")))
            list.push_back({.id = row.id(), .open = level->second, .csv = row});
    }
    std::ranges::stable_sort(
        list, [](const Entry& a, const Entry& b) { return a.open != b.open ? a.open > b.open : a.id < b.id; });
    return list;
}

std::vector<Entry> getList(int type, std::optional<int> actvID) {
    return getList(std::vector<int>{type}, actvID);
}

}
