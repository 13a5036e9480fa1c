/*
 * Keeps the server's run counts by tower type and joins them with sheet rows to tell what is open,
 * what is listed and how many rewarded runs are left. A full record through `onQuery` replaces the
 * table without announcing it, while a push through `sync` works entry by entry and then tells the
 * listeners. The season test feeds both the order of the type list and the totals, so these depend
 * on the moment of the call. The room requests all end in `enter` and differ only in the optional
 * fields they fill.
 */
#include "model/tower/info_tower.h"

#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_where.h"
#include "model/params/info_params.h"
#include "model/tower/online_room.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoTower {
namespace {

constexpr const char* kTypeSheet = "tower_type";
constexpr const char* kPeakParam = "peak";

/// By type.
std::map<std::int64_t, Ref<proto::towerType>> types;

// The row may be absent, so callers test it before they read a column.
Row typeRow(int type) {
    return CsvParser::findCsvData(kTypeSheet, type);
}

}

void init() {
    Connection::listen<proto::tower_sync>(sync);
}

void onQuery(const proto::towerInfo& record) {
    types.clear();
    for (const proto::towerType& type : record.list) types[type.type] = make<proto::towerType>(type);
}

void sync(const proto::tower_sync& push) {
    for (const proto::towerType& given : push.list) {
        // For a type not yet in the table this inserts an empty reference, which the `else` branch
        // fills at once. Being a reference into the map, `kept` needs no second lookup to store.
        Ref<proto::towerType>& kept = types[given.type];
        if (kept) {
            proto::merge(*kept, given);
        } else {
            kept = make<proto::towerType>(given);
        }
    }
    ManagerInfo::dataChange(kTopic);
}

Ref<const proto::towerType> getType(int type) {
    const auto found = types.find(type);
    return found == types.end() ? nullptr : Ref<const proto::towerType>(found->second);
}

// The moments of the season calendar, in sheet order, cut time into sections; the odd ones are open.
bool isTypeOpening(int type) {
    const Row row = typeRow(type);
    if (!row) return false;
    const std::optional<int> calendar = row.integerIf("open_time");
    if (!calendar) return true;
    // Section 1 leaves a remainder of 1 and is open; section 2 leaves 0 and is closed.
    return RefreshManager::getSection(*calendar, Time::now()).section % 2 == 1;
}

bool isTowerOpening(int id) {
    const Row tower = CsvParser::findCsvData(kRoomSheet, id);
    if (!tower) return false;
    const std::optional<int> needed = tower.integerIf("unlock_level");
    // With an `unlock_level` of 30, an abyss level of 29 is too low and 30 is enough. A tower
    // without that column is open from the start.
    return !needed || InfoDungeon::getAbyssMaxLevel() >= *needed;
}

Times getRewardTimes(int type) {
    const Row row = typeRow(type);
    // A type without a row allows 0 runs, so the result is 0 of 0 whatever the server counted.
    const int most = row ? row.integer("reward_times") : 0;
    const Ref<const proto::towerType> record = getType(type);
    int count = record ? static_cast<int>(record->reward_count) : 0;
    const double countedAt = record ? static_cast<double>(record->reward_time) : 0;
    // The count belongs to the season part in which `reward_time` fell. Once a moment of the
    // calendar has passed since then it reads as 0 here, while the stored record stays as it is
    // until the server sends another. A type without a calendar keeps its count.
    if (const std::optional<int> calendar = row ? row.integerIf("open_time") : std::nullopt;
        calendar && RefreshManager::checkTimePassed(*calendar, Time::now(), countedAt)) {
        count = 0;
    }
    // Capping keeps `left()` from going below 0: with 3 runs allowed and 5 counted, 3 are used and
    // 0 are left.
    return {.used = std::min(most, count), .most = most};
}

Times getTotalTimes() {
    Times total;
    for (const Row& row : getTypeList()) {
        // A closed type adds to neither sum. Two open types at 1 of 3 and 2 of 3 give 3 of 6.
        if (!isTypeOpening(row.id())) continue;
        const Times times = getRewardTimes(row.id());
        total.used += times.used;
        total.most += times.most;
    }
    return total;
}

std::vector<Row> getTypeList() {
    std::vector<Row> rows = CsvParser::getCsvList(kTypeSheet, {.filters = {{"chapter", InfoChapter::getID()}}});
    // The partition must be stable, since a plain one could shuffle the rows inside the open and
    // the closed group.
    std::ranges::stable_partition(rows, [](const Row& row) { return isTypeOpening(row.id()); });
    return rows;
}

std::vector<Row> getTowerList(int type) {
    std::vector<Row> rows = CsvParser::getCsvList(kRoomSheet, {.filters = {{"type", type}}});
    const bool showsPeak = InfoParams::getValue(kPeakParam) == 1;
    std::erase_if(rows, [&](const Row& row) { return row.integer("is_peak_stage") == 1 && !showsPeak; });
    return rows;
}

// ---- Rooms

void enterUI(OnReply<proto::tower_enter_ui> onSuccess, OnError onFailure) {
    Connection::request(proto::tower_enter_ui{}, onSuccess, onFailure);
}

void leaveUI(OnSuccess onSuccess, OnSuccess onFailure) {
    // The error text is dropped because the caller's callback takes no argument.
    Connection::request(proto::tower_leave_ui{}, onSuccess, [onFailure](const std::string&) { onFailure(); });
}

void create(int room_id, OnReply<proto::tower_enter_room> onSuccess, OnError onFailure) {
    enter(room_id, std::nullopt, 1, onSuccess, onFailure);
}

void join(int room_id, std::int64_t inst_id, OnReply<proto::tower_enter_room> onSuccess, OnError onFailure) {
    enter(room_id, inst_id, std::nullopt, onSuccess, onFailure);
}

void match(int room_id, OnReply<proto::tower_enter_room> onSuccess, OnError onFailure) {
    enter(room_id, std::nullopt, std::nullopt, onSuccess, onFailure);
}

void enter(int room_id, std::optional<std::int64_t> inst_id, std::optional<int> is_private,
           OnReply<proto::tower_enter_room> onSuccess, OnError onFailure) {
    // Emptied before sending, not in the reply: members pushed ahead of the reply would be lost by
    // a later clear. It also means that a refused request leaves the model empty.
    OnlineRoom::clear();
    proto::tower_enter_room request{.room_id = room_id};
    if (inst_id) request.inst_id = *inst_id;
    if (is_private) request.is_private = *is_private;
    Connection::request(request, onSuccess, onFailure);
}

}
