#pragma once

#include "net/reply.h"
#include <optional>
#include <string>
#include <vector>

namespace proto {
struct serverReward;
}

/// The tasks that characters give.
namespace InfoTaskQuest {

struct NpcTask {
    int base_id = 0; ///< a row of "task"
    int fin = 0;
    std::int64_t id = 0;
    int dungeon_id = 0;
};

std::optional<NpcTask> getDataForNPC(int npcID);

/// Settles which characters show a task mark on this map.
void snapshot();

/// The snapshot: one open task for each character, the most important first.
std::vector<NpcTask> getList();
/// The mark for its kind and state, such as "quest_1_2".
std::string getIconName(const NpcTask& task);

void snapshotReset();
void removeDataForNPC(int npcID);
void reject(std::int64_t id, OnSuccess onSuccess);
void finish(std::int64_t id, Callback<void(const std::vector<proto::serverReward>&)> onSuccess);

}
