#pragma once

#include "net/reply.h"

/// The quests of the quest board.
namespace InfoQuest {

bool canAccept(int questID);
void accept(int questID, OnSuccess onSuccess, OnError onFailure);

}
