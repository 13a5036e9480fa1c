#pragma once

#include "base/ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "runtime/event_name.h"

#include <vector>

namespace proto {
struct questInfo;
struct questList;
struct quest_sync_remove;
}

using QuestRef = Ref<const proto::questInfo>;

/// The quests that hang on the quest board. Changes are told as "quest".
namespace InfoQuest {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"quest"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::questList& loaded);
void sync(const proto::questList& push);
void syncRemove(const proto::quest_sync_remove& push);

/// The oldest first.
std::vector<QuestRef> getDungeonQuests(int dungeonID);
QuestRef getInfo(std::int64_t id);
std::vector<ItemCount> getQuestReward(const proto::questInfo& record);
/// The name of the quest of that sheet id.
std::string getQuestName(int questID);
/// The player's record of the quest of that sheet id; absent without one.
QuestRef getQuestInfo(int questID);

/// A map event may offer a quest, but only the board hands any out: the server has no message for accepting one.
inline bool canAccept(int /*questID*/) {
    return false;
}
inline void accept(int /*questID*/, const OnSuccess& /*onSuccess*/, const OnError& onFailure) {
    onFailure("quest_not_offered");
}

}
