/*
 * Keeps one record of the quest board and derives from it the day's action points, target points
 * and claimed rewards. A query reply replaces the record and a push is merged into it, and both
 * pass through `refuseCountsBeyondAnInt` first or directly after. Daily values are read through
 * `today`, which pairs each with the time it was stored at. Claiming a reward or refreshing the
 * board sends a request and leaves the record as it is.
 */
#include "model/kanban/info_kanban.h"

#include "model/dungeon/dungeon_where.h"
#include "model/load_then.h"
#include "model/order/info_order.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheets_kept.h"
#include "runtime/time.h"

#include <utility>

namespace InfoKanban {
namespace {

using proto::kanbanInfo;
using Member = Field<std::int64_t> kanbanInfo::*;

constexpr int kActPointPerk = 1;

Ref<kanbanInfo> record;

/// The counts that the board reads as ints: one from the server beyond an int is refused, not read again each frame.
constexpr Member kCounts[] = {&kanbanInfo::level, &kanbanInfo::act_count, &kanbanInfo::points,
                              &kanbanInfo::refresh_count};

void refuseCountsBeyondAnInt(kanbanInfo& received) {
    for (const Member count : kCounts) {
        Field<std::int64_t>& value = received.*count;
        // An absent count is left alone. A count of 3000000000, for instance, is above 2147483647
        // and is cleared where int has 32 bits.
        if (!value.has() || std::in_range<int>(*value)) continue;
        Log::warn("the server's kanban count {} is refused: it does not fit an int", *value);
        value.clear();
    }
}

/// A value that was stored at `time`, unless the board has been reset since.
std::int64_t today(Member value, Member time) {
    // The old value stays in the record and is merely hidden here, so a daily count must be read
    // with the time field that belongs to it. Without a record the answer is 0 as well.
    if (!record || RefreshManager::checkTimePassed(RefreshManager::TYPE::KANBAN, Time::now(), (*record).*time))
        return 0;
    return (*record).*value;
}

/// By point, and there the highest level first.
const std::map<int, std::vector<Row>>& targetsByPoint() {
    const auto& groups = CsvParser::kept([] {
        const auto isHigher = [](const Row& a, const Row& b) { return a.integer("level") > b.integer("level"); };
        std::map<int, std::vector<Row>> grouped;
        // Rows are sorted before they are grouped, and appending keeps that order within each
        // point. `getQuestTargets` relies on it when it takes the first row that suits.
        for (const Row& row : CsvParser::getCsvList("quest_target", {.sortFunc = isHigher})) {
            grouped[row.integer("point")].push_back(row);
        }
        return grouped;
    });
    return groups;
}

}

void init() {
    Connection::listen<proto::kanban_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    // A record that is still current answers at once, without a request.
    if (!needRefresh()) return onSuccess();
    Connection::request(proto::kanban_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const kanbanInfo& loaded) {
    // A new object is made instead of overwriting the old, so a `Ref` taken earlier from `getData`
    // keeps the former board. `sync` differs: it changes the held object in place.
    record = make<kanbanInfo>(loaded);
    refuseCountsBeyondAnInt(*record);
}

void sync(const proto::kanban_sync& push) {
    if (!record) return;
    // The push is const, so the check works on a copy. It must come before the merge, or a refused
    // count would reach the record.
    proto::kanban_sync checked = push;
    refuseCountsBeyondAnInt(checked);
    // The merge runs while the arguments are evaluated, so listeners already find the new values.
    ManagerInfo::dataChange(InfoKanban::kTopic, proto::merge(*record, checked));
}

void clear() {
    record = {};
}

Ref<const kanbanInfo> getData() {
    return record;
}

bool needRefresh() {
    return !record || Time::now() >= record->refresh_time;
}

double getNextRefreshTime() {
    return RefreshManager::getNextTime(RefreshManager::TYPE::KANBAN, Time::now());
}

int getRefreshCount() {
    return toInteger(today(&kanbanInfo::refresh_count, &kanbanInfo::refresh_count_time));
}

// The total is the board level's `actpoint` plus the season's bonus. With 10 from the level, 2
// from the season and 5 spent, the result is 7 left, 5 spent and 12 in total. Without a record the
// level gives 0, but the season's bonus still counts.
ActPoints getActPoints() {
    const Row board = record ? CsvParser::getCsvData("kanban", record->level) : Row();
    int total = board ? board.integer("actpoint") : 0;
    if (InfoOrder::inSeason()) total += InfoOrder::getSeasonFunc(kActPointPerk);
    const int spent = toInteger(today(&kanbanInfo::act_count, &kanbanInfo::act_time));
    return {total - spent, spent, total};
}

std::vector<Row> getQuestTargets() {
    return getQuestTargets(InfoDungeon::getAbyssMaxLevel());
}

std::vector<Row> getQuestTargets(int playerLevel) {
    // The comparison is strict: at player level 20, rows for levels 30, 20 and 10 yield the one
    // for 10. Levels below 1 are treated as 1.
    const auto suits = [level = std::max(1, playerLevel)](const Row& row) { return row.integer("level") < level; };
    std::vector<Row> targets;
    for (const auto& [point, rows] : targetsByPoint()) {
        // A point with no suitable row is left out of the result.
        if (const auto target = std::ranges::find_if(rows, suits); target != rows.end()) targets.push_back(*target);
    }
    return targets;
}

TargetPoints getQuestTargetPoints() {
    const std::vector<Row> targets = getQuestTargets();
    // The groups come from a map ordered by point, so the last target has the highest one.
    const int max = targets.empty() ? 0 : targets.back().integer("point");
    // Points beyond the last target are cut off: 130 points with a last target of 100 read as 100.
    return {std::min(max, toInteger(today(&kanbanInfo::points, &kanbanInfo::act_time))), max};
}

bool getRewardRecord(int point) {
    // The claims are bits of one number, indexed by the target's points. After a reset `today`
    // gives 0, so each target reads as unclaimed.
    return BitUtil::getBitByIndex(today(&kanbanInfo::reward_record, &kanbanInfo::target_reward_time), point) != 0;
}

int countRedot() {
    const int points = getQuestTargetPoints().points;
    return static_cast<int>(std::ranges::count_if(getQuestTargets(), [&](const Row& target) {
        // With targets at 20, 40 and 60, 45 points and the first one claimed, only the target at
        // 40 counts.
        return target.integer("point") <= points && !getRewardRecord(target.integer("point"));
    }));
}

void getQuestTargetReward(int targetID, OnReply<proto::kanban_get_target_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::kanban_get_target_reward{.target_id = targetID}, onSuccess, onFailure);
}

void refresh(int mode, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::kanban_refresh{.mode = mode}, onSuccess, onFailure);
}

}
