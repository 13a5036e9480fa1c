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

std::vector<NpcTask> getList() {
    NOT_BUILT("InfoTaskQuest::getList");
    return {};
}

std::string getIconName(const NpcTask&) {
    NOT_BUILT("InfoTaskQuest::getIconName");
    return {};
}

}
