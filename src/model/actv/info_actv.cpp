/*
 * Holds the activity records and the kinds bound to them in two maps, which only `onQuery` and
 * `sync` write. Every other function looks an id up there and compares the record's times with the
 * clock at the moment of the call, so an answer can change without any push. The three window
 * tests share `within`, which adds the level and `close` checks to a pair of ends; their bound
 * variants put `isBound` in front. The lists run a test over the whole map through `listWhere`.
 */
#include "model/actv/info_actv.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "net/connection.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>
#include <set>

namespace InfoActv {
namespace {

/// By id; replaced whole by each log-in and full push.
std::map<int, Ref<Record>> records;
/// The kinds that each activity hosts.
std::map<int, std::set<int>> bindings;

/// An id that no int holds names no activity: cut to an int, it would land on another one.
void put(const Record& record) {
    if (fitsIntID(record.id)) records[static_cast<int>(*record.id)] = make<Record>(record);
}

// Replaces the bindings instead of adding to them. Each entry is one pair, so an activity with
// kinds 4 and 7 arrives as two entries and ends as the set {4, 7}; a repeated pair changes
// nothing.
void bindAll(const std::vector<proto::actvBind>& list) {
    bindings.clear();
    for (const proto::actvBind& bind : list) {
        if (fitsIntID(bind.actv_id) && fitsIntID(bind.type))
            bindings[static_cast<int>(*bind.actv_id)].insert(static_cast<int>(*bind.type));
    }
}

// The pointer is borrowed from the map: use it at once and do not keep it across a reply or push,
// which may drop the record. Null for an unknown id.
const Record* find(int id) {
    const auto found = records.find(id);
    return found != records.end() ? found->second.get() : nullptr;
}

// A record that lacks a time still has its windows: the viewing starts with the activity, and the exchange ends with
// it.
double viewStart(const Record& record) {
    return static_cast<double>(record.pre_time.has() ? *record.pre_time : *record.stime);
}

double shopEnd(const Record& record) {
    return static_cast<double>(record.shop_time.has() ? *record.shop_time : *record.etime);
}

// The level is the abyss one, and reaching the limit is enough: a limit of 30 is met at 30.
bool levelMet(const Record& record) {
    return InfoDungeon::getAbyssMaxLevel() >= record.limit_level;
}

/// Level met and not closed, and now within [from, to].
bool within(int id, double (*from)(const Record&), double (*to)(const Record&)) {
    const Record* record = find(id);
    if (!record || !levelMet(*record) || record->close != 0) return false;
    // Read once, so that both ends are held against the same instant.
    const double now = Time::now();
    return from(*record) <= now && now <= to(*record);
}

double start(const Record& record) {
    return static_cast<double>(*record.stime);
}

double end(const Record& record) {
    return static_cast<double>(*record.etime);
}

// The end is excluded here: with `etime` 200 an activity leaves these lists at 200, while
// `checkOpening` still accepts that instant.
bool runsNow(const Record& record) {
    const double now = Time::now();
    return record.close != 1 && start(record) <= now && now < end(record);
}

bool isBound(int actvID, int type) {
    if (actvID == 0) return false;
    const auto found = bindings.find(actvID);
    return found != bindings.end() && found->second.contains(type);
}

// Walks the map in key order, so each list comes out by ascending id; `getJumpList` relies on that
// when it reverses its own.
template <class Test>
std::vector<Ref<const Record>> listWhere(Test test) {
    std::vector<Ref<const Record>> list;
    for (const auto& [id, record] : records) {
        if (test(*record)) list.emplace_back(record);
    }
    return list;
}

}

void init() {
    Connection::listen<proto::actv_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::actv_query{},
        [onSuccess](const proto::actv_query::Reply& reply) {
            // The maps are filled before the caller hears of the success, so its callback can
            // already ask about activities.
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::actv_query::Reply& reply) {
    records.clear();
    for (const Record& record : *reply.list) put(record);
    if (reply.bind_list.has()) {
        bindAll(*reply.bind_list);
    } else {
        // The log-in reply is the whole state: without a list of bindings none may stay from
        // before.
        bindings.clear();
    }
    notify::dispatch(kRedot);
}

void sync(const proto::actv_sync& push) {
    if (push.is_all == 1) {
        records.clear();
        for (const Record& record : *push.list) put(record);
        // Unlike the log-in reply, a full push without bindings keeps the present ones.
        if (push.bind_list.has()) bindAll(*push.bind_list);
    } else {
        for (const Record& record : *push.list) {
            // Checked before the cast below, which could otherwise turn a large id into that of
            // another activity and merge into its record.
            if (!fitsIntID(record.id)) continue;
            const auto known = records.find(static_cast<int>(*record.id));
            if (known == records.end()) {
                put(record);
            } else {
                // A partial push may carry a few fields only. Merging keeps the others, such as
                // the title when just `ignore_time` has changed.
                proto::merge(*known->second, record);
            }
        }
    }
    notify::dispatch(kRedot);
    ManagerInfo::dataChange(kTopic);
}

Ref<const Record> get(int id) {
    const auto found = records.find(id);
    return found != records.end() ? Ref<const Record>(found->second) : nullptr;
}

std::optional<Times> getTime(int id) {
    const Record* record = find(id);
    if (!record) return std::nullopt;
    // `shop_time` falls back to `etime`: a record with `stime` 100, `etime` 200 and no `shop_time`
    // gives 100, 200, 200.
    return Times{.stime = start(*record), .etime = end(*record), .shop_time = shopEnd(*record)};
}

std::string getName(int id) {
    const Record* record = find(id);
    return record ? Localization::getTextByLang(*record->title) : std::string();
}

bool checkViewing(int id) {
    return within(id, viewStart, shopEnd);
}

bool checkOpening(int id) {
    return within(id, start, end);
}

bool checkShopOpening(int id) {
    return within(id, start, shopEnd);
}

// Stays true through the exchange period that may follow `etime`. At the exact instant of `etime`
// both this and `checkOpening` can hold, since both include it.
bool afterOpening(int id) {
    const Record* record = find(id);
    if (!record) return false;
    const double now = Time::now();
    return start(*record) <= now && end(*record) <= now;
}

bool checkBindOpening(int actvID, int type) {
    return isBound(actvID, type) && checkOpening(actvID);
}

bool checkBindShopOpening(int actvID, int type) {
    return isBound(actvID, type) && checkShopOpening(actvID);
}

bool afterBindOpening(int actvID, int type) {
    return isBound(actvID, type) && afterOpening(actvID);
}

std::vector<int> getBindTypes(int actvID) {
    const auto found = bindings.find(actvID);
    if (found == bindings.end()) return {};
    return {found->second.begin(), found->second.end()};
}

std::vector<Ref<const Record>> getViewList() {
    // The cast loses nothing, because `put` admits only ids that an int holds.
    return listWhere([](const Record& record) { return checkViewing(static_cast<int>(*record.id)); });
}

std::vector<Ref<const Record>> getTabList() {
    return listWhere(runsNow);
}

std::vector<Ref<const Record>> getJumpList() {
    auto list = listWhere([](const Record& record) {
        // A `buy_limit` of 0 means no limit. With a limit of 3 the third purchase takes the
        // activity off the list.
        const bool boughtUp = record.buy_limit != 0 && record.buy_count >= record.buy_limit;
        return runsNow(record) && levelMet(record) && record.jump == 1 && !boughtUp;
    });
    std::ranges::reverse(list);
    return list;
}

bool checkIgnore(int id) {
    const Record* record = find(id);
    if (!record || !record->ignore_time.has() || !hasDayIndex(static_cast<double>(*record->ignore_time))) return false;
    // Compares day indexes, not hours: hidden on day 10, it stays so while today is below 17, thus
    // through day 16, however late on day 10 it was hidden.
    return Time::getToday() < Time::getDay(static_cast<double>(*record->ignore_time)) + kIgnoreDays;
}

// The held record is not touched here, so `checkIgnore` keeps its old answer until the push
// arrives.
void setIgnore(int id) {
    Connection::request(proto::actv_set_ignore{.id = id}, {}, {});
}

}
