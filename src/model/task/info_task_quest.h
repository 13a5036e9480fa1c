#pragma once

#include <optional>

/// The tasks that characters give.
namespace InfoTaskQuest {

struct NpcTask {
    int base_id = 0; ///< a row of "task"
    int fin = 0;
};

std::optional<NpcTask> getDataForNPC(int npcID);

/// Settles which characters show a task mark on this map.
void snapshot();

}
