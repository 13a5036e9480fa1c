/*
 * Keeps the last known daily and weekly tasks and the fields of their sets, and answers progress
 * questions from that copy. After `init`, pushes reach `sync` and `syncRemove`; `query` loads the
 * whole state through `onQuery`, which replaces what was held. Counts and claims pass through
 * `isBeforeReset`, so a value from an earlier period stops counting while the stored one stays as
 * it was. The request functions at the end hand the reply to the caller and store nothing
 * themselves.
 */
#include "model/dust/info_dust_task.h"

#include "base/wire/record.h"
#include "model/dust/info_dust.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"

#include <map>

namespace InfoDustAchieve {
namespace {

/// The tasks by `base_id`, and the set's own fields; its `list` stays empty.
std::map<std::int64_t, proto::dustAchieveTask> tasks;
proto::dustAchieveInfo sets;

constexpr int kSetSize = 3;

int periodOf(int type) {
    return type == WEEK ? RefreshManager::TYPE::DUST_ACHIEVE_WEEK : RefreshManager::TYPE::DUST_ACHIEVE_DAY;
}

/// A reset of the type's period has come since `time`.
bool isBeforeReset(int type, std::int64_t time) {
    return RefreshManager::checkTimePassed(periodOf(type), Time::now(), static_cast<double>(time));
}

void mergeSets(const proto::dustAchieveInfo& push) {
    // The list is emptied in a copy, as the push is const and the tasks are kept in `tasks`.
    proto::dustAchieveInfo fields = push;
    fields.list.clear();
    proto::merge(sets, fields);
}

}

void init() {
    Connection::listen<proto::dust_achieve_sync>(sync);
    Connection::listen<proto::dust_achieve_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::dust_achieve_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::dustAchieveInfo& loaded) {
    tasks.clear();
    for (const auto& task : *loaded.list) tasks[task.base_id] = task;
    // Reset first, so that the merge starts from defaults and not from the state before.
    sets = {};
    mergeSets(loaded);
}

void sync(const proto::dust_achieve_sync& push) {
    for (const auto& task : *push.list) {
        // An unknown task is stored whole; for a known one `try_emplace` changes nothing and the
        // push is merged into it.
        auto [stored, isNew] = tasks.try_emplace(task.base_id, task);
        if (!isNew) proto::merge(stored->second, task);
    }
    mergeSets(push);
    // Raised last, so that listeners find the tasks and the set fields already updated.
    ManagerInfo::dataChange(InfoDust::kAchieveTopic);
}

void syncRemove(const proto::dust_achieve_sync_remove& push) {
    for (const std::int64_t id : *push.list) tasks.erase(id);
}

std::vector<proto::dustAchieveTask> getList(int type) {
    std::vector<proto::dustAchieveTask> list;
    // The map's order gives ascending `base_id`, which decides the three tasks `isFinished` looks
    // at.
    for (const auto& [id, task] : tasks) {
        if (task.type == type) list.push_back(task);
    }
    return list;
}

std::int64_t getCount(const proto::dustAchieveTask& task) {
    return isBeforeReset(task.type, task.count_time) ? 0 : *task.count;
}

bool isDone(const proto::dustAchieveTask& task) {
    const Row row = CsvParser::findCsvData("dust_pass_achieve", task.base_id);
    // A task without a row is not done. With a `num` of 3, a count of 3 is enough.
    return row && getCount(task) >= row.integer64("num");
}

bool isFinished(int type) {
    const auto list = getList(type);
    if (list.size() < kSetSize) return false;
    for (std::size_t index = 0; index < kSetSize; ++index) {
        if (!isDone(list[index])) return false;
    }
    return true;
}

bool isRewarded(int type) {
    // Without this, another type would read the weekly fields against the daily period.
    if (type != DAY && type != WEEK) return false;
    const std::int64_t rewarded = type == DAY ? *sets.day_rewarded : *sets.week_rewarded;
    const std::int64_t time = type == DAY ? *sets.day_rewarded_time : *sets.week_rewarded_time;
    // The mark of an earlier period may still be above 0, so its time has to be checked too.
    return rewarded > 0 && !isBeforeReset(type, time);
}

std::vector<Row> getRewardList(int type) {
    if (type != DAY && type != WEEK) return {};
    const auto season = InfoDust::getState().id;
    const Row pass = season ? CsvParser::findCsvData("dust_pass", *season) : Row();
    if (!pass) return {};
    if (type == DAY) return SheetUtil::getColumnList(pass, {"daily_reward_", "daily_reward_num_"}, {"base_id", "num"});
    return SheetUtil::getColumnList(pass, {"weekly_reward_", "weekly_reward_num_"}, {"base_id", "num"});
}

void getReward(int type, OnReply<proto::dust_achieve_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_achieve_get_reward{.type = type}, onSuccess, onFailure);
}

void getExp(int base_id, OnReply<proto::dust_achieve_get_exp> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_achieve_get_exp{.base_id = base_id}, onSuccess, onFailure);
}

void refresh(OnReply<proto::dust_achieve_refresh> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_achieve_refresh{}, onSuccess, onFailure);
}

void checkRefresh(OnReply<proto::dust_achieve_refresh> onSuccess, OnError onFailure) {
    // One request covers both sets, as it names no type. When neither is due, nothing is sent and
    // neither callback runs.
    if (isBeforeReset(DAY, sets.day_refresh) || isBeforeReset(WEEK, sets.week_refresh)) refresh(onSuccess, onFailure);
}

}
