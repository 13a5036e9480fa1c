/*
 * Keeps the records of the comeback events, of their sign-in and of their tasks in three maps, and
 * works out from them and the sheets what is open, reached, claimed or worth a red dot. Each
 * namespace follows the same path: `init` registers for pushes, a query replaces the map, and a
 * push changes it and then announces the change. Claims only send a request and leave the maps
 * alone. The parts are tied together by the event's id, found as `back_id` in the other records,
 * and by its kind, `base_id`, which selects the sheet rows.
 */
#include "model/back/info_back.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_terrain.h"
#include "net/connection.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/transition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {

/// Stores a new record, or copies the pushed fields into the held one, which stays the same record.
template <class Record, class Key>
void mergeInto(std::map<Key, Ref<Record>>& held, const Key& key, const Record& record) {
    const auto found = held.find(key);
    if (found == held.end())
        held[key] = make<Record>(record);
    else
        proto::merge(*found->second, record);
}

/// Whether a reset of that type lies between the time and now.
bool hasPassed(int type, std::int64_t time) {
    return RefreshManager::checkTimePassed(type, Time::now(), static_cast<double>(time));
}

/// The kinds of event that a row's comma-separated "back_id" names.
bool usedBy(const Row& row, std::int64_t baseID) {
    for (const std::string& entry : StringUtil::split(row.text("back_id"), ",")) {
        const std::string trimmed = StringUtil::trim(entry);
        // Whole entries are compared as text: "1, 12" names the kinds 1 and 12 but not 2.
        if (!trimmed.empty() && trimmed == std::to_string(baseID)) return true;
    }
    return false;
}

/// The "back_achieve" rows of a kind of event, in id order, of one type or of all with 0.
std::vector<Row> achieveRows(std::int64_t baseID, int type) {
    std::vector<Row> rows;
    for (const Row& row : CsvParser::getCsvList("back_achieve")) {
        if ((type == 0 || row.integer("type") == type) && usedBy(row, baseID)) rows.push_back(row);
    }
    return rows;
}

// Stores the reply before calling `onSuccess`, so the callback already reads the new records. The
// details of a failure are dropped: `onFailure` gets an empty value. Either callback may be empty.
template <class Reply>
void ask(auto request, void (*onQuery)(const Reply&), OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        request,
        [onQuery, onSuccess](const Reply& reply) {
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        [onFailure](const auto&) {
            if (onFailure) onFailure({});
        });
}

}

namespace InfoBack {
namespace {

constexpr int kMostInt = std::numeric_limits<int>::max();

std::map<std::int64_t, Event> events;

}

void init() {
    Connection::listen<proto::back_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    ask<proto::back_query::Reply>(proto::back_query{}, onQuery, std::move(onSuccess), std::move(onFailure));
}

// Replaces all records and raises no event; whoever asked learns of it through the callback of
// `query`.
void onQuery(const proto::back_query::Reply& loaded) {
    events.clear();
    for (const auto& record : *loaded.list) events[record.id] = make<proto::backInfo>(record);
}

void sync(const proto::back_sync& push) {
    if (push.is_all == 1) {
        // A full push makes new record objects, so an `Event` taken earlier is no longer the one
        // in the map and has to be fetched again with getEvent.
        events.clear();
        for (const auto& record : *push.list) events[record.id] = make<proto::backInfo>(record);
    } else {
        for (const auto& record : *push.list) mergeInto(events, *record.id, record);
    }
    // Announced only after the map is up to date, since listeners may read it at once.
    notify::dispatch(kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

// An unknown id and a creation time without a day index both give a closed event with no
// `daysLeft`.
Opening checkOpening(std::int64_t id) {
    const Event event = getEvent(id);
    if (!event) return {};
    // The creation and the length come from outside, and may be anything: one created beyond the calendar's days is
    // never open, and the days are counted in 64 bits.
    const double created = static_cast<double>(*event->create_time);
    if (!hasDayIndex(created)) return {};
    const std::int64_t elapsed = std::int64_t{Time::getToday()} - Time::getDay(created);
    // The day of creation counts as the first: an event of 7 days has 7 left on that day, 4 after
    // three days and 0, which is closed, after seven.
    const std::int64_t left = saturatingSub(*event->lasting_days, elapsed);
    // `open` is decided on the 64-bit value, and `daysLeft` is held within int with the same sign,
    // so the two agree even for extreme lengths.
    return {.open = left > 0,
            .daysLeft = std::in_range<int>(left) ? static_cast<int>(left)
                        : left > 0               ? kMostInt
                                                 : -kMostInt};
}

Event getCurrent() {
    Event current;
    for (const auto& [id, event] : events) {
        if (!checkOpening(id).open) continue;
        // Of two events created at the same time the one with the lower id stays, because the map
        // runs in id order and the comparison is strict.
        if (!current || event->create_time > current->create_time) current = event;
    }
    return current;
}

Event getEvent(std::int64_t id) {
    const auto found = events.find(id);
    return found == events.end() ? Event() : found->second;
}

// Adds up the same three counters that getTabList gives to its tabs, so the total matches the dots
// on the tabs. A counter added to a tab has to be added here too.
int countRedot(const proto::backInfo& event) {
    return InfoBackRecord::countRedot(event) + InfoBackAchieve::countRedotDay(event) +
           InfoBackAchieve::countRedot(event);
}

std::vector<Tab> getTabList(const proto::backInfo& event) {
    std::vector<Tab> tabs{
        {.label = Localization::getUiLabel("InfoBack.list_1"),
         .page = Tab::RECORD,
         .countRedot = InfoBackRecord::countRedot},
        {.label = Localization::getUiLabel("InfoBack.list_2"),
         .page = Tab::ACHIEVE,
         .pageType = InfoBackAchieve::DAY,
         .countRedot = InfoBackAchieve::countRedotDay},
        {.label = Localization::getUiLabel("InfoBack.list_3"),
         .page = Tab::ACHIEVE,
         .pageType = InfoBackAchieve::FULL,
         .countRedot = InfoBackAchieve::countRedot},
    };
    const Row row = CsvParser::findCsvData("back", *event.base_id);
    // The stage tab appears only for a kind whose row names a stage; a kind without a row keeps
    // the three fixed tabs.
    if (row && !row.text("stage_id").empty()) {
        // The stage has no dots of its own. The function returning 0 is there so that `countRedot`
        // is not null in any tab of the list.
        tabs.push_back({.label = Localization::getUiLabel("InfoBack.list_4"),
                        .page = Tab::STAGE,
                        .countRedot = [](const proto::backInfo&) { return 0; }});
    }
    return tabs;
}

void enterStage(std::int64_t backID, Callback<void(const proto::dungeonRun&)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::back_stage_enter{.back_id = backID},
        [onSuccess](const proto::back_stage_enter::Reply& reply) {
            const proto::dungeonRun& run = reply.dungeon_result;
            const auto [title, subtitle] =
                InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
            Transition::setTitle(title, subtitle);
            // `run` is captured as a copy, because the reply it refers to may be gone by the time
            // the transition calls back.
            Transition::leave([run, onSuccess] {
                if (onSuccess) onSuccess(run);
            });
        },
        std::move(onFailure));
}

}

namespace InfoBackRecord {
namespace {

// By the event's id, one sign-in record for each event, unlike the task records further down,
// which have ids of their own.
std::map<std::int64_t, Ref<proto::backRecord>> records;

Ref<proto::backRecord> recordOf(std::int64_t backID) {
    const auto found = records.find(backID);
    return found == records.end() ? nullptr : found->second;
}

}

void init() {
    Connection::listen<proto::back_record_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    ask<proto::back_record_query::Reply>(proto::back_record_query{}, onQuery, std::move(onSuccess),
                                         std::move(onFailure));
}

void onQuery(const proto::back_record_query::Reply& loaded) {
    records.clear();
    for (const auto& record : *loaded.list) records[record.back_id] = make<proto::backRecord>(record);
}

// There is no full push here, so a record leaves the map only when a query replaces them all.
void sync(const proto::back_record_sync& push) {
    for (const auto& record : *push.list) mergeInto(records, *record.back_id, record);
    // The event shared with InfoBack is raised as well, since the sign-in takes part in that
    // namespace's red dot count.
    notify::dispatch(InfoBack::kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

void getReward(std::int64_t backID, int day, OnReply<proto::back_record_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::back_record_get_reward{.back_id = backID, .day = day}, std::move(onSuccess),
                        std::move(onFailure));
}

int getDays(std::int64_t backID) {
    const auto record = recordOf(backID);
    if (!record) return 0;
    // With `login_days` at 3 and two sign-in resets passed since `login_time`, the result is 5.
    // The stored record is not changed.
    const int since = RefreshManager::checkTimePassedDays(RefreshManager::TYPE::BACK_SIGN, Time::now(),
                                                          static_cast<double>(*record->login_time));
    return countWithinInt(saturatingAdd(*record->login_days, since));
}

bool checkSign(std::int64_t backID, int day) {
    // The record is tested on its own because getDays gives 0 without one, which would let a day
    // of 0 or less pass.
    return recordOf(backID) && day <= getDays(backID);
}

bool checkRewarded(std::int64_t backID, int day) {
    const auto record = recordOf(backID);
    // One bit for each day, day 1 in the lowest: a `reward_record` of 5, binary 101, means days 1
    // and 3 are claimed. The test for `day >= 1` keeps the shift from going negative.
    return record && day >= 1 && ((*record->reward_record >> (day - 1)) & 1) != 0;
}

const std::vector<Row>& getList(std::int64_t baseID) {
    // Built once for every kind of event, and kept for the run.
    const std::map<std::int64_t, std::vector<Row>>& days = CsvParser::kept([] {
        std::map<std::int64_t, std::vector<Row>> byKind;
        for (const Row& row : CsvParser::getCsvList("back_record")) {
            // A row that names several kinds is put into the list of each: "1, 2" adds it to both.
            for (const std::string& entry : StringUtil::split(row.text("back_id"), ",")) {
                const std::string trimmed = StringUtil::trim(entry);
                // Entries that are empty or hold anything but digits are skipped, as `stoll`
                // throws on text that does not start with a number.
                if (!trimmed.empty() && std::ranges::all_of(trimmed, [](char c) { return c >= '0' && c <= '9'; }))
                    byKind[std::stoll(trimmed)].push_back(row);
            }
        }
        return byKind;
    });
    // The function returns a reference, so an unknown kind needs an empty list that outlives the
    // call.
    static const std::vector<Row> none;
    const auto found = days.find(baseID);
    return found == days.end() ? none : found->second;
}

int countRedot(const proto::backInfo& event) {
    if (!recordOf(event.id)) return 0;
    const int days = static_cast<int>(getList(*event.base_id).size());
    const int signed_ = getDays(event.id);
    int count = 0;
    // The place in the list serves as the day number, so signed days past the last row add
    // nothing. With 7 rows, 4 days signed and days 1 and 2 claimed, days 3 and 4 give 2.
    for (int day = 1; day <= days; ++day) count += day <= signed_ && !checkRewarded(event.id, day) ? 1 : 0;
    return count;
}

}

namespace InfoBackAchieve {
namespace {

// By the task record's own id; an event has many of them, so readers pick out theirs by `back_id`.
std::map<std::int64_t, Ref<proto::backAchieve>> records;

double progressOf(std::int64_t count, std::int64_t target) {
    // A target of nothing is reached already, rather than divided by.
    if (target <= 0) return 1;
    // Held at 1 so that going past the target does not rank a line higher: 3 of 4 is 0.75, and 9
    // of 4 is 1.
    return std::min(1.0, static_cast<double>(count) / static_cast<double>(target));
}

}

void init() {
    Connection::listen<proto::back_achieve_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    ask<proto::back_achieve_query::Reply>(proto::back_achieve_query{}, onQuery, std::move(onSuccess),
                                          std::move(onFailure));
}

void onQuery(const proto::back_achieve_query::Reply& loaded) {
    records.clear();
    for (const auto& record : *loaded.list) records[record.id] = make<proto::backAchieve>(record);
}

void sync(const proto::back_achieve_sync& push) {
    for (const auto& record : *push.list) mergeInto(records, *record.id, record);
    notify::dispatch(InfoBack::kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

void getDayReward(const proto::backInfo& event, OnReply<proto::back_achieve_get_day_reward> onSuccess,
                  OnError onFailure) {
    Connection::request(proto::back_achieve_get_day_reward{.back_id = event.id}, std::move(onSuccess),
                        std::move(onFailure));
}

void getReward(std::int64_t recordID, OnReply<proto::back_achieve_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::back_achieve_get_reward{.id = recordID}, std::move(onSuccess), std::move(onFailure));
}

Count getCount(const proto::backAchieve& record) {
    // A line that names no row is counted as it stands; no row of the event's lists takes it.
    const Row row = CsvParser::findCsvData("back_achieve", record.base_id);
    if (!row) return {.count = record.count, .claimed = record.rewarded != 0};
    const bool daily = row.integer("type") == DAY;
    Count result{.count = record.count, .target = row.integer64("num")};
    // A daily count from before the last reset reads as 0 here, while the record keeps the old
    // number until the server sends a new one.
    if (daily && hasPassed(RefreshManager::TYPE::BACK_ACHIEVE_DAY, record.day_time)) result.count = 0;
    // A daily task is not claimed by itself; its reward belongs to the whole day and is tracked by
    // getAchieveDayReward.
    result.claimed = !daily && record.rewarded != 0;
    return result;
}

// Works in two passes. The sheet rows are first grouped by `achieve_type` into one line each,
// showing the first step; then each record of the event moves its line to the step it tracks and
// fills in count, claim and progress. Lines without a record keep the first step at 0.
std::vector<Line> getList(const proto::backInfo& event, int pageType) {
    std::vector<Line> lines;
    // Holds indexes, not pointers, because `lines` may move its elements as it grows. They are
    // valid only until the sort below.
    std::map<std::string, std::size_t> byType;
    for (const Row& row : achieveRows(event.base_id, pageType)) {
        const std::string line = row.text("achieve_type");
        const auto found = byType.find(line);
        if (found == byType.end()) {
            byType[line] = lines.size();
            lines.push_back({.rows = {row}, .achieveType = line, .row = row});
        } else {
            lines[found->second].rows.push_back(row);
        }
    }
    for (const auto& [id, record] : records) {
        if (record->back_id != event.id) continue;
        const Row row = CsvParser::findCsvData("back_achieve", *record->base_id);
        if (!row || row.integer("type") != pageType) continue;
        const auto found = byType.find(*record->achieve_type);
        // A record whose `achieve_type` has no line on this page is left out.
        if (found == byType.end()) continue;
        const Count count = getCount(*record);
        Line& line = lines[found->second];
        line.row = row;
        line.recordID = id;
        line.count = count.count;
        line.claimed = count.claimed;
        line.progress = progressOf(count.count, count.target);
    }
    // Unclaimed lines come first, then those nearest to their target, then the lower row id. A
    // claimed line at 1 thus stands below an unclaimed one at 0.2.
    std::ranges::stable_sort(lines, [](const Line& one, const Line& other) {
        if (one.claimed != other.claimed) return !one.claimed;
        if (one.progress != other.progress) return one.progress > other.progress;
        return one.row.id() < other.row.id();
    });
    return lines;
}

std::optional<DayReward> getAchieveDayReward(const proto::backInfo* event) {
    if (!event) return std::nullopt;
    const Row row = CsvParser::findCsvData("back", *event->base_id);
    DayReward reward{.rewards = SheetUtil::getColumnList(row, {"daily_reward_", "reward_num_"}, {"base_id", "num"})};
    // The claim holds only until the next daily reset: a flag set before it counts as unclaimed,
    // even if the record has not been refreshed yet.
    reward.claimed =
        event->achieve_rewarded != 0 && !hasPassed(RefreshManager::TYPE::BACK_ACHIEVE_DAY, event->achieve_refresh);
    return reward;
}

// Collects the daily rows whose target is met and then asks that no daily row of the kind is
// missing. A row without a record therefore counts as not done, and a kind with no daily rows is
// ready at once.
bool getAchieveDayReady(const proto::backInfo& event) {
    std::set<int> done;
    for (const auto& [id, record] : records) {
        if (record->back_id != event.id) continue;
        const Row row = CsvParser::findCsvData("back_achieve", *record->base_id);
        if (!row || row.integer("type") != DAY) continue;
        // Goes through getCount, not the raw record, so that yesterday's progress does not count
        // for today.
        if (getCount(*record).count >= row.integer64("num")) done.insert(row.id());
    }
    return std::ranges::all_of(achieveRows(event.base_id, DAY),
                               [&](const Row& row) { return done.contains(row.id()); });
}

// At most one dot, because the daily tasks share a single reward, while countRedot gives one for
// each reached task.
int countRedotDay(const proto::backInfo& event) {
    const auto reward = getAchieveDayReward(&event);
    return getAchieveDayReady(event) && reward && !reward->claimed ? 1 : 0;
}

int countRedot(const proto::backInfo& event) {
    // A set of row ids, so two records for the same row give one dot.
    std::set<std::int64_t> reached;
    for (const auto& [id, record] : records) {
        if (record->back_id != event.id || record->type != FULL) continue;
        const Count count = getCount(*record);
        if (count.count >= count.target && !count.claimed) reached.insert(record->base_id);
    }
    int count = 0;
    // Only rows listed for this kind of event count. This also drops a record that names no row:
    // its target is 0, so it passes the test above.
    for (const Row& row : achieveRows(event.base_id, FULL)) count += reached.contains(row.id()) ? 1 : 0;
    return count;
}

}
