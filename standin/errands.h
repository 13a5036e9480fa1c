#pragma once

#include "proto/dungeon.h"
#include "runtime/row.h"

// What the runs need of tasks, board quests and missions.
namespace standin {

class Account;

/// These refuse unless the account may set out on that record, and return what names its run.
proto::dungeonRun takeTask(Account& account, std::int64_t id);
proto::dungeonRun takeQuest(Account& account, std::int64_t id);

/// Its run has been cleared. A task's rewards wait until it is handed in.
void completeTask(Account& account, std::int64_t id);
std::vector<proto::serverReward> completeQuest(Account& account, std::int64_t id);

/// Absent when no scene is left to play on that layer.
Row missionOfLayer(Account& account, int layer);

}
