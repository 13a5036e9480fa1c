/*
 * Hands out daily and weekly commissions, counts progress on them, and pays pass exp for single
 * daily ones and a chest for a finished set. Sets are dealt by refreshDue, for a new account and
 * when a refresh is requested. Between those moments a count left from an earlier period is read
 * as 0, so counting and claiming stay right even before the new set is dealt. Progress arrives
 * through countDustTask and reachDustTask, and exp leaves through addPassExp into the running
 * season.
 */
#include "standin/dust_task.h"

#include "model/dust/info_dust_task.h"
#include "proto/dust.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/dust_pass.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using InfoDustAchieve::DAY;
using InfoDustAchieve::WEEK;
using Task = proto::dustAchieveTask;

// The chest looks at this many commissions, the first by row id; further ones of the type do not
// hold it back.
constexpr std::size_t kSetSize = 3;

int periodOf(std::int64_t type) {
    return type == WEEK ? RefreshManager::TYPE::DUST_ACHIEVE_WEEK : RefreshManager::TYPE::DUST_ACHIEVE_DAY;
}

// The stored time is compared with now by the rules of the type's period and in the server's time
// zone.
bool isOld(Account& account, std::int64_t type, std::int64_t time) {
    return RefreshManager::checkTimePassed(periodOf(type), static_cast<double>(account.now()),
                                           static_cast<double>(time), account.server().options().zoneOffset);
}

// The reset is lazy: nothing is written here. A daily count of 5 from an earlier day reads as 0,
// and the next step of 1 stores 1.
std::int64_t countOf(Account& account, const Task& task) {
    return isOld(account, task.type, task.count_time) ? 0 : *task.count;
}

bool isDone(Account& account, const Task& task) {
    return countOf(account, task) >= rowOf("dust_pass_achieve", task.base_id).integer64("num");
}

/// The set of the type, by row id.
std::vector<Task*> setOf(proto::dustAchieveInfo& info, std::int64_t type) {
    // The pointers lead into the account's list, so they must not be used after commissions are
    // added or erased.
    std::vector<Task*> tasks;
    for (Task& task : info.list.edit()) {
        if (task.type == type) tasks.push_back(&task);
    }
    // The order decides which commissions claimChest tests, so it must not depend on their order
    // in the state.
    std::ranges::sort(tasks, {}, [](const Task* task) { return *task->base_id; });
    return tasks;
}

/// Every commission of the type is handed out anew with nothing counted.
void rollSet(Account& account, std::int64_t type) {
    auto& info = account.state<proto::dustAchieveInfo>();
    proto::dust_achieve_sync_remove removed;
    // The ids are copied out before the erasure, which would leave the pointers of setOf dangling.
    for (const Task* task : setOf(info, type)) removed.list.edit().push_back(task->base_id);
    std::erase_if(info.list.edit(), [type](const Task& task) { return task.type == type; });
    proto::dustAchieveInfo added;
    for (const Row& row : CsvParser::getCsvList("dust_pass_achieve", {.filters = {{"type", type}}})) {
        const Task task{.base_id = row.id(), .type = type, .count = 0, .count_time = account.now(), .rewarded = 0};
        info.list.edit().push_back(task);
        added.list.edit().push_back(task);
    }
    (type == DAY ? info.day_refresh : info.week_refresh) = account.now();
    (type == DAY ? added.day_refresh : added.week_refresh) = account.now();
    // The removal goes out before the addition, because the new commissions can carry the same row
    // ids. In the other order, a client that applies them in turn would drop the new set.
    if (!removed.list->empty()) account.push(removed);
    account.push(proto::dust_achieve_sync{added});
}

void refreshDue(Account& account) {
    const auto& info = account.state<proto::dustAchieveInfo>();
    // A time that was never set counts as due, which is how a new account gets its first sets.
    const bool dayDue = !info.day_refresh.has() || isOld(account, DAY, info.day_refresh);
    const bool weekDue = !info.week_refresh.has() || isOld(account, WEEK, info.week_refresh);
    if (dayDue) rollSet(account, DAY);
    if (weekDue) rollSet(account, WEEK);
}

void claimExp(Account& account, const proto::dust_achieve_get_exp& request) {
    auto& info = account.state<proto::dustAchieveInfo>();
    Task* task = find(info.list, &Task::base_id, request.base_id);
    // Weekly commissions are refused here, since they count toward the weekly chest alone. isDone
    // also turns down a finished commission whose count is from an earlier day.
    require(task && task->type == DAY && task->rewarded == 0 && isDone(account, *task), "dust_task_not_due");
    task->rewarded = 1;
    account.push(proto::dust_achieve_sync{{.list = std::vector{*task}}});
    addPassExp(account, runningSeason(account), rowOf("dust_pass_achieve", task->base_id).integer64("exp"));
}

std::vector<proto::serverReward> claimChest(Account& account, const proto::dust_achieve_get_reward& request) {
    // The choices below treat whatever is not DAY as weekly, so other types have to be stopped
    // here.
    require(request.type == DAY || request.type == WEEK);
    auto& info = account.state<proto::dustAchieveInfo>();
    const auto tasks = setOf(info, request.type);
    require(tasks.size() >= kSetSize, "dust_task_not_due");
    for (std::size_t index = 0; index < kSetSize; ++index) require(isDone(account, *tasks[index]), "dust_task_not_due");
    auto& rewarded = request.type == DAY ? info.day_rewarded : info.week_rewarded;
    auto& rewardedTime = request.type == DAY ? info.day_rewarded_time : info.week_rewarded_time;
    // The flag is not cleared when a set is rolled; it expires by its time. A chest taken
    // yesterday leaves rewarded at 1, yet today's claim passes because that time is old.
    require(rewarded == 0 || isOld(account, request.type, rewardedTime), "dust_task_not_due");
    rewarded = 1;
    rewardedTime = account.now();
    // A fresh record carries just the two fields that changed, so the push leaves out the
    // commissions.
    proto::dustAchieveInfo changed;
    (request.type == DAY ? changed.day_rewarded : changed.week_rewarded) = 1;
    (request.type == DAY ? changed.day_rewarded_time : changed.week_rewarded_time) = account.now();
    account.push(proto::dust_achieve_sync{changed});

    // The chest's contents come from the running season's pass row, in columns chosen by the type.
    const Row pass = rowOf("dust_pass", runningSeason(account));
    const auto [idPrefix, numPrefix] = request.type == DAY ? std::pair{"daily_reward_", "daily_reward_num_"}
                                                           : std::pair{"weekly_reward_", "weekly_reward_num_"};
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(pass, {idPrefix, numPrefix}, {"id", "num"}))
        items.push_back({item.id(), item.integer64("num")});
    return grant(account, items);
}

}

namespace {

// Shared by both ways of counting: `countFrom` gets the current count, already 0 if it is from an
// earlier period, and returns the new one. The result is not capped at the commission's goal.
void updateTasks(Account& account, std::string_view kind, const Callback<std::int64_t(std::int64_t)>& countFrom) {
    auto& info = account.state<proto::dustAchieveInfo>();
    proto::dustAchieveInfo changed;
    for (Task& task : info.list.edit()) {
        if (rowOf("dust_pass_achieve", task.base_id).text("kind") != kind) continue;
        task.count = countFrom(countOf(account, task));
        // The time is stamped after the count is read. Stamped first, an old count would pass for
        // a current one and be carried over.
        task.count_time = account.now();
        changed.list.edit().push_back(task);
    }
    if (!changed.list->empty()) account.push(proto::dust_achieve_sync{changed});
}

}

void countDustTask(Account& account, std::string_view kind, std::int64_t amount) {
    updateTasks(account, kind, [amount](std::int64_t count) { return count + amount; });
}

void reachDustTask(Account& account, std::string_view kind, std::int64_t value) {
    // With a count of 9 a value of 7 changes nothing, but if the 9 is from an earlier period it
    // reads as 0 and becomes 7.
    updateTasks(account, kind, [value](std::int64_t count) { return std::max(count, value); });
}

void addDustTasks(Server& server) {
    // A new account has its commissions at once, without having to ask for a refresh.
    server.onNewAccount(refreshDue);
    server.answerWithState<proto::dust_achieve_query, proto::dustAchieveInfo>();
    server.on<proto::dust_achieve_refresh>([](Account& account, const auto&, auto&) { refreshDue(account); });
    server.on<proto::dust_achieve_get_exp>(
        [](Account& account, const auto& request, auto&) { claimExp(account, request); });
    server.on<proto::dust_achieve_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimChest(account, request); });
}

}
