#include "model/task/info_task_quest.h"

#include "base/not_built.h"

namespace InfoTaskQuest {

std::optional<NpcTask> getDataForNPC(int) {
    NOT_BUILT("InfoTaskQuest::getDataForNPC");
    return {};
}

void snapshot() {
    NOT_BUILT("InfoTaskQuest::snapshot");
}

}
