/*
 * Keeps an account's tasks in its proto::taskQuestList state and moves each one along: given with
 * a seed, taken into a dungeon run, marked done, and handed in for rewards, which may give the
 * next task of a chain. The handlers find a task by its id and the state it must be in, so a step
 * out of turn is refused. Each change to the list is pushed to the player, either as a sync of the
 * changed task or as a list of removed ids.
 */
#include "proto/task.h"
#include "model/task/info_task_quest.h"
#include "proto/dungeon.h"
#include "proto/gm.h"
#include "rules/run_plan.h"
#include "rules/run_type.h"
#include "standin/achieve.h"
#include "standin/back.h"
#include "standin/bp.h"
#include "standin/developer.h"
#include "standin/dungeon.h"
#include "standin/errands.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

using InfoTaskQuest::NpcTask;

constexpr int kDeclinable = 1;

// A task in another state is refused with the same error as an unknown id. The reference reaches
// into the stored list, which lets completeTask change the task in place.
NpcTask& taskOf(Account& account, std::int64_t id, InfoTaskQuest::State state) {
    NpcTask* task = find(account.state<proto::taskQuestList>().list, &NpcTask::id, id);
    require(task && task->fin == state, "task_not_found");
    return *task;
}

// Reckoned at each call, not kept with the task. Where the row has no level, a player who takes
// the task at level 10 and hands it in at 11 plays it at 10 and is rewarded for 11.
int rewardLevel(Account& account, const Row& task) {
    return task.isSet("task_level") ? task.integer("task_level") : playerLevel(account);
}

void announceTask(Account& account, const NpcTask& task) {
    account.push(proto::task_quest_sync{{.list = std::vector{task}}});
}

void give(Account& account, const Row& row) {
    // The seed is rolled once here and kept, so takeTask gives each try at this task the same one.
    const NpcTask task{.id = account.server().newId(),
                       .base_id = row.id(),
                       .fin = 0,
                       .dungeon_id = row.integer("dungeon_id"),
                       .seed = account.server().roll(1, RunPlan::kMaxSeed)};
    account.state<proto::taskQuestList>().list.edit().push_back(task);
    announceTask(account, task);
}

void withdraw(Account& account, std::int64_t id) {
    std::erase_if(account.state<proto::taskQuestList>().list.edit(), [&](const auto& task) { return task.id == id; });
    account.push(proto::task_quest_sync_remove{.list = std::vector{id}});
}

void handIn(Account& account, const proto::task_quest_finish& request, proto::task_quest_finish::Reply& reply) {
    // A copy, so that it outlives the stored element that withdraw erases. As the task is gone
    // after that, a second hand-in of the same id finds nothing.
    const NpcTask task = taskOf(account, request.id, InfoTaskQuest::kDone);
    const Row row = rowOf("task", task.base_id);
    reply.rewards = grant(account, InfoTaskQuest::getRewards(task, rewardLevel(account, row)));
    withdraw(account, task.id);
    countAchieve(account, "task");
    countBpTask(account, "task");
    countBackTask(account, "task");
    // Given after the old task is withdrawn, so the player hears of the removal first. A row
    // without "next" ends the chain.
    if (row.isSet("next")) give(account, rowOf("task", row["next"]));
}

/// The player's tasks as a new account has them. The task of a run under way stays, so that the run can be handed in.
void resetTasks(Account& account, const proto::gm_task_reset&, proto::gm_task_reset::Reply&) {
    const proto::dungeonRun& run = account.state<proto::runSave>().run.get();
    // 0 stands for no task run under way.
    const std::int64_t playing = run.type == RunType::TASK ? *run.quest_db_id : 0;
    std::vector<std::int64_t> gone;
    std::int64_t keptKind = 0;
    // The ids are gathered before the erase, because the push needs them afterwards.
    for (const NpcTask& task : *account.state<proto::taskQuestList>().list) {
        if (task.id == playing) {
            keptKind = task.base_id;
        } else {
            gone.push_back(task.id);
        }
    }
    std::erase_if(account.state<proto::taskQuestList>().list.edit(),
                  [&](const NpcTask& task) { return task.id != playing; });
    if (!gone.empty()) account.push(proto::task_quest_sync_remove{.list = gone});
    for (const Row& row : CsvParser::getCsvList("task", {.filters = {{"is_first", 1}}})) {
        // The kept task's kind is not given twice: with first rows 1 and 2 and a task of row 1
        // being played, only row 2 is given.
        if (row.id() != keptKind) give(account, row);
    }
}

void decline(Account& account, const proto::task_quest_reject& request, proto::task_quest_reject::Reply&) {
    require(rowOf("task", taskOf(account, request.id, InfoTaskQuest::kOpen).base_id).integer("type") == kDeclinable);
    withdraw(account, request.id);
}

}

// The task stays open while it is played, so a failed run can be tried again. The run's type and
// quest_db_id, by which resetTasks knows the task being played, are not set here.
proto::dungeonRun takeTask(Account& account, std::int64_t id) {
    const NpcTask& task = taskOf(account, id, InfoTaskQuest::kOpen);
    const Row row = rowOf("task", task.base_id);
    proto::dungeonRun run;
    run.dungeon_id = std::to_string(task.dungeon_id);
    run.quest_id = row.integer("quest_id");
    run.quest_level = rewardLevel(account, row);
    run.quest_seed = task.seed;
    return run;
}

void completeTask(Account& account, std::int64_t id) {
    NpcTask& task = taskOf(account, id, InfoTaskQuest::kOpen);
    task.fin = InfoTaskQuest::kDone;
    announceTask(account, task);
}

void addTasks(Server& server) {
    server.onNewAccount([](Account& account) {
        for (const Row& row : CsvParser::getCsvList("task", {.filters = {{"is_first", 1}}})) give(account, row);
    });
    server.answerWithState<proto::task_quest_query, proto::taskQuestList>();
    server.on<proto::task_quest_finish>(handIn);
    server.on<proto::task_quest_reject>(decline);
    onDeveloper<proto::gm_task_reset>(server, resetTasks);
}

}
