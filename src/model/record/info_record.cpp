/*
 * Tracks two kinds of login sign-in: festival-style ones with a record for each type, and a
 * monthly one with a single record whose turn selects its rows. Both count reached days through
 * daysReached and read claims as bits of reward_record, indexed by day number. A query replaces
 * what is held and a push merges into it, then listeners are told. The config rows are grouped and
 * sorted once, then served from CacheData by reference.
 */
#include "model/record/info_record.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/festival/info_festival.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace {

/// The login days reached: those counted at `loginTime`, and one for each sign-in reset since.
int daysReached(std::int64_t loginDays, std::int64_t loginTime) {
    // With 3 days counted at loginTime and two resets passed since, the result is 5. The addition
    // saturates, so a huge stored count cannot wrap round before it is brought into an int.
    return countWithinInt(
        saturatingAdd(loginDays, RefreshManager::checkTimePassedDays(RefreshManager::TYPE::SIGN_IN, Time::now(),
                                                                     static_cast<double>(loginTime))));
}

// Gives the list getters something to return by reference when a type or turn has no rows.
const std::vector<Row> kNoRows;

void sortByDay(std::vector<Row>& rows) {
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.integer("day"); });
}

}

namespace InfoRecordFest {
namespace {

// Never holds a null handle after a call ends: onQuery and sync fill each slot that they create,
// which recordOf and isActived rely on.
std::map<int, Ref<proto::recordFestInfo>> records;

/// A kind's row of "record_fest_type", and its days.
struct Kind {
    // Stays empty when "record_fest" has days for a type that "record_fest_type" does not list;
    // gateOpen tests for that.
    Row type;
    std::vector<Row> days;
};
using KindMap = std::map<std::int64_t, Kind>;

/// Made on first use, and kept for the run.
const KindMap& typeMap() {
    constexpr std::string_view kKey = "InfoRecordFest_record_fest_typeMap";
    if (!CacheData::find(kKey)) {
        KindMap kinds;
        for (const Row& type : CsvParser::getCsvList("record_fest_type")) kinds[type.id()].type = type;
        for (const Row& day : CsvParser::getCsvList("record_fest")) kinds[day.integer64("type")].days.push_back(day);
        for (auto& [id, kind] : kinds) sortByDay(kind.days);
        // Sorting is finished before this, since readers afterwards get the cached map only as
        // const.
        CacheData::set(kKey, std::move(kinds));
    }
    return *CacheData::get<KindMap>(kKey);
}

const Kind* kindOf(int type) {
    const auto found = typeMap().find(type);
    return found == typeMap().end() ? nullptr : &found->second;
}

Ref<const proto::recordFestInfo> recordOf(int type) {
    const auto found = records.find(type);
    return found == records.end() ? nullptr : Ref<const proto::recordFestInfo>(found->second);
}

// A missing kind, an empty type row and a festival_id of 0 all mean that there is no gate, so the
// answer is true; otherwise the festival decides.
bool gateOpen(int type) {
    const Kind* kind = kindOf(type);
    const int festivalID = kind && kind->type ? kind->type.integer("festival_id") : 0;
    return festivalID == 0 || InfoFestival::checkOpening(festivalID);
}

}

void init() {
    Connection::listen<proto::record_fest_sync>(sync);
}

// The failure callback receives an empty error; the one that the connection reports is dropped.
void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::record_fest_query{},
        [onSuccess](const proto::record_fest_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure({}); });
}

void onQuery(const proto::record_fest_query::Reply& loaded) {
    records.clear();
    for (const auto& record : *loaded.list) {
        // The range is checked before the cast, which could otherwise turn a wide id into another
        // type's key.
        if (fitsIntID(record.type)) records[static_cast<int>(*record.type)] = make<proto::recordFestInfo>(record);
    }
}

void sync(const proto::record_fest_sync& push) {
    for (const auto& record : *push.list) {
        if (!fitsIntID(record.type)) continue;
        // For a new type this creates a null handle, which the else branch below fills at once.
        Ref<proto::recordFestInfo>& held = records[static_cast<int>(*record.type)];
        if (held)
            proto::merge(*held, record);
        else
            held = make<proto::recordFestInfo>(record);
    }
    // Raised after the whole push is merged, so that a listener reading several types sees them
    // all updated.
    notify::dispatch(kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

void getReward(int type, int day, OnReply<proto::record_fest_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::record_fest_get_reward{.type = type, .day = day}, onSuccess, onFailure);
}

std::int64_t getRecord(int type, int day) {
    const auto record = recordOf(type);
    return record ? BitUtil::getBitByIndex(record->reward_record, day) : 0;
}

int getDays(int type) {
    const auto record = recordOf(type);
    return record ? daysReached(record->login_days, record->login_time) : 0;
}

const std::vector<Row>& getList(int type) {
    const Kind* kind = kindOf(type);
    return kind ? kind->days : kNoRows;
}

int countRedot(int type) {
    if (!gateOpen(type)) return 0;
    const int days = getDays(type);
    int count = 0;
    for (const Row& row : getList(type)) {
        const int day = row.integer("day");
        // With days 1 to 7 listed, 3 reached and day 1 claimed, days 2 and 3 count, giving 2.
        count += day <= days && getRecord(type, day) == 0 ? 1 : 0;
    }
    return count;
}

// Days not yet reached count as unclaimed here, and so do all days of a type without a record,
// since getRecord gives 0 for them. A type without rows is never open. checkOpening is the one
// that requires a record.
bool isOpen(int type) {
    if (!gateOpen(type)) return false;
    return std::ranges::any_of(getList(type),
                               [type](const Row& row) { return getRecord(type, row.integer("day")) == 0; });
}

bool checkOpening(int type) {
    return isActived(type) && gateOpen(type);
}

bool isActived(int type) {
    return recordOf(type) != nullptr;
}

}

namespace InfoRecordMonth {
namespace {

proto::recordMonthInfo record;

using TurnMap = std::map<std::int64_t, std::vector<Row>>;

/// Each turn's days, made on first use and kept for the run.
const TurnMap& turnMap() {
    constexpr std::string_view kKey = "InfoRecordMonth_record_month_turnMap";
    if (!CacheData::find(kKey)) {
        TurnMap turns;
        for (const Row& day : CsvParser::getCsvList("record_month")) turns[day.integer64("turn")].push_back(day);
        for (auto& [turn, days] : turns) sortByDay(days);
        CacheData::set(kKey, std::move(turns));
    }
    return *CacheData::get<TurnMap>(kKey);
}

/// The turn's days from 1 up to the first day number that it lacks.
int daysWithoutGap() {
    const auto& rows = getList();
    // Rows for days 1, 2 and 4 give 2; a turn without rows, or without a day 1, gives 0.
    int day = 0;
    while (std::ranges::any_of(rows, [&](const Row& row) { return row.integer("day") == day + 1; })) ++day;
    return day;
}

}

void init() {
    Connection::listen<proto::record_month_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::record_month_query{},
        [onSuccess](const proto::record_month_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure({}); });
}

void onQuery(const proto::record_month_query::Reply& loaded) {
    record = loaded;
    // Must follow the assignment, because the check reads the turn, claims and reward time of the
    // new record.
    checkNextTurn();
}

void sync(const proto::record_month_sync& push) {
    proto::merge(record, push);
    notify::dispatch(InfoRecordFest::kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

void getReward(int day, OnReply<proto::record_month_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::record_month_get_reward{.day = day}, onSuccess, onFailure);
}

// Both early returns leave the callbacks uncalled, so a caller cannot wait on them to learn that
// no new turn is due.
void checkNextTurn(OnSuccess onSuccess, OnError onFailure) {
    const int days = daysWithoutGap();
    // If the turn has no rows, the loop finds nothing unclaimed and the reset test alone decides.
    for (int day = 1; day <= days; ++day) {
        if (getRecord(day) == 0) return;
    }
    // Claiming the last day does not bring the next turn at once; the sign-in reset after
    // reward_time has to pass first.
    if (!RefreshManager::checkTimePassed(RefreshManager::TYPE::SIGN_IN, Time::now(),
                                         static_cast<double>(*record.reward_time)))
        return;
    Connection::request(proto::record_month_next_turn{}, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

std::int64_t getRecord(int day) {
    return BitUtil::getBitByIndex(record.reward_record, day);
}

int getDays() {
    return daysReached(record.login_days, record.login_time);
}

const std::vector<Row>& getList() {
    // The turn comes from the record, so a merged push that changes it switches the list without
    // any other step.
    const auto found = turnMap().find(record.turn);
    return found == turnMap().end() ? kNoRows : found->second;
}

int countRedot() {
    const int days = getDays();
    const int last = daysWithoutGap();
    int count = 0;
    // Rows 1, 2 and 4 with 4 days reached are examined only up to day 2, so an unclaimed day 4 is
    // not counted.
    for (int day = 1; day <= last; ++day) count += day <= days && getRecord(day) == 0 ? 1 : 0;
    return count;
}

}
