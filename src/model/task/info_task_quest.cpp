/*
 * Holds two views of the tasks: `records` follows the server by id, while `shown` is a copy with
 * one task per character, rebuilt by `snapshot`. A push changes only the records, so
 * `getDataForNPC` and `getList` keep the earlier state until the next snapshot. Requests to finish
 * or reject touch neither view themselves. Rewards are worked out apart from both, from the
 * sheets, the task's seed and a level.
 */
#include "model/task/info_task_quest.h"

#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/map_state.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

namespace InfoTaskQuest {
namespace {

std::map<std::int64_t, NpcTask> records;
/// By character.
std::map<int, NpcTask> shown;

Row rowOf(const NpcTask& task) {
    return CsvParser::getCsvData("task", task.base_id);
}

/// By reward type and level. A row covers the levels above the row before it; one that lies lower begins again at 1.
const std::map<std::pair<std::string, int>, Row>& rewardBands() {
    const auto& bands = CsvParser::kept([] {
        std::map<std::pair<std::string, int>, Row> built;
        int start = 1;
        for (const Row& row : CsvParser::getCsvList("task_quest_reward")) {
            const int last = row.integer("level");
            // Rows with the levels 10, 20 and 5 cover 1 to 10, 11 to 20 and, because 5 lies below
            // the next start of 21, 1 to 5 again.
            if (last < start) start = 1;
            for (int level = start; level <= last; ++level) built[{row.text("reward_type"), level}] = row;
            start = last + 1;
        }
        return built;
    });
    return bands;
}

int markKind(int taskType) {
    switch (taskType) {
    case 3: return 2;
    case 4: return 3;
    default: return 1;
    }
}

}

void init() {
    forget();
    Connection::listen<proto::task_quest_sync>(sync);
    Connection::listen<proto::task_quest_sync_remove>(syncRemove);
}

void forget() {
    records.clear();
    shown.clear();
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::task_quest_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::taskQuestList& loaded) {
    records.clear();
    for (const NpcTask& task : loaded.list) {
        // Tasks without a row in "task" are dropped here, but `sync` takes them in, which is why
        // `snapshot` tests the row again.
        if (rowOf(task)) records[task.id] = task;
    }
    if (ports::isMapLoaded()) snapshotReset();
}

void sync(const proto::task_quest_sync& push) {
    std::vector<std::int64_t> ids;
    for (const NpcTask& task : push.list) {
        records[task.id] = task;
        ids.push_back(task.id);
    }
    ManagerInfo::dataChange(InfoTaskQuest::kTopic, ids);
}

void syncRemove(const proto::task_quest_sync_remove& push) {
    std::vector<std::int64_t> removed;
    for (const std::int64_t id : push.list) {
        if (records.erase(id) > 0) removed.push_back(id);
    }
    ManagerInfo::dataChange(InfoTaskQuest::kTopic, removed);
}

std::optional<NpcTask> getData(std::int64_t id) {
    return records.contains(id) ? std::optional(records.at(id)) : std::nullopt;
}

void snapshot() {
    shown.clear();
    for (const auto& [id, task] : records) {
        // `records` runs by rising id and `emplace` does not overwrite, so the lowest id wins: of
        // the tasks 5 and 9 for one character, 5 is shown. Assigning instead would show 9.
        if (const Row row = rowOf(task); row && task.fin != kClosed) shown.emplace(row.integer("npc"), task);
    }
    notify::dispatch(InfoTaskQuest::kSnapshot);
}

void snapshotReset() {
    snapshot();
    ports::refreshMarks();
}

std::optional<NpcTask> getDataForNPC(int npcID) {
    return shown.contains(npcID) ? std::optional(shown.at(npcID)) : std::nullopt;
}

void removeDataForNPC(int npcID) {
    // The record stays, so the next snapshot shows the task again unless it has been closed or
    // removed by then.
    shown.erase(npcID);
}

std::vector<NpcTask> getList() {
    std::vector<NpcTask> tasks;
    for (const auto& [npc, task] : shown) tasks.push_back(task);
    // Negating the type puts the higher types first; equal types go by rising `base_id`.
    std::ranges::sort(tasks, {},
                      [](const NpcTask& task) { return std::pair(-rowOf(task).integer("type"), *task.base_id); });
    return tasks;
}

std::string getIconName(const NpcTask& task) {
    // A task of type 3 gives "quest_2_1" when done and "quest_2_2" otherwise.
    return fmt::format("quest_{}_{}", markKind(rowOf(task).integer("type")), task.fin == kDone ? 1 : 2);
}

std::vector<ItemCount> getQuestReward(const Row& quest, std::int64_t seed, int level) {
    if (!quest.isSet("reward_type")) return {};
    // The seed settles which reward type is drawn, so repeated calls for one task and level agree.
    Random random(static_cast<double>(seed));
    const auto band = rewardBands().find({SheetUtil::getString(quest["reward_type"], random).value_or(""), level});
    if (band == rewardBands().end()) return {};
    return itemCounts(band->second, "reward_id_", "reward_num_");
}

std::vector<ItemCount> getRewards(const NpcTask& task, int level) {
    const Row row = rowOf(task);
    std::vector<ItemCount> rewards = itemCounts(row, "reward_id_", "reward_num_");
    std::ranges::copy(getQuestReward(CsvParser::getCsvData("task_quest", row["quest_id"]), task.seed, level),
                      std::back_inserter(rewards));
    return rewards;
}

void finish(std::int64_t id, OnReply<proto::task_quest_finish> onSuccess, OnError onFailure) {
    Connection::request(proto::task_quest_finish{.id = id}, onSuccess, onFailure);
}

void reject(std::int64_t id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::task_quest_reject{.id = id}, onSuccess, onFailure);
}

}
