#include "model/task/info_task_quest.h"

#include "base/not_built.h"
#include "ui/not_open.h"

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

void snapshotReset() {
    NOT_BUILT("InfoTaskQuest::snapshotReset");
}

void removeDataForNPC(int) {
    NOT_BUILT("InfoTaskQuest::removeDataForNPC");
}

void reject(std::int64_t, OnSuccess) {
    NOT_BUILT("InfoTaskQuest::reject");
    sayNotOpen();
}

void finish(std::int64_t, Callback<void(const std::vector<proto::serverReward>&)>) {
    NOT_BUILT("InfoTaskQuest::finish");
    sayNotOpen();
}

}
