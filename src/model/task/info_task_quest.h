#pragma once

#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/task.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

/// The tasks that characters give. Changes of the records are told as "task_quest". Marks, rings and lists read a
/// snapshot instead, which is taken when a map is entered; "InfoTaskQuest_snapshot" tells of a new one.
namespace InfoTaskQuest {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"task_quest"};

/// A new snapshot has been taken.
inline constexpr EventName kSnapshot{"InfoTaskQuest_snapshot"};

using NpcTask = proto::taskQuestInfo;

/// A record's `fin`.
enum State : int { kOpen = 0, kDone = 1, kClosed = 2 };

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Forgets every task and the snapshot, as before the first login.
void forget();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::taskQuestList& loaded);
void sync(const proto::task_quest_sync& push);
void syncRemove(const proto::task_quest_sync_remove& push);

std::optional<NpcTask> getData(std::int64_t id);

// ---- The snapshot: one open task for each character, the oldest

void snapshot();
/// Also changes the marks of the characters on the map.
void snapshotReset();
std::optional<NpcTask> getDataForNPC(int npcID);
void removeDataForNPC(int npcID);
/// The most important first.
std::vector<NpcTask> getList();

/// The mark for its kind and state, such as "quest_1_2".
std::string getIconName(const NpcTask& task);
/// What a row of "task_quest" gives at that level, beside the task's own rewards. The server repeats the pick.
std::vector<ItemCount> getQuestReward(const Row& quest, std::int64_t seed, int level);
/// Those of the task's row, and then `getQuestReward`.
std::vector<ItemCount> getRewards(const NpcTask& task, int level);

// Only the server's pushes change the records.
void finish(std::int64_t id, OnReply<proto::task_quest_finish> onSuccess = {}, OnError onFailure = {});
void reject(std::int64_t id, OnSuccess onSuccess = {}, OnError onFailure = {});

}
