#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/kanban.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <vector>

/// The quest board: the day's action points, and the targets that finished quests count toward. What belongs to a day
/// reads as 0 once that day is over. Changes are told as "kanban".
namespace InfoKanban {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"kanban"};

void init();
/// Asks the server only if `needRefresh`.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::kanbanInfo& loaded);
/// Ignored while no record is held.
void sync(const proto::kanban_sync& push);
void clear();

/// Absent after `clear`, until the next query.
Ref<const proto::kanbanInfo> getData();
/// No record is held, or its quests are due to be renewed.
bool needRefresh();
double getNextRefreshTime();
/// The paid refreshes of today.
int getRefreshCount();

struct ActPoints {
    int left = 0;
    int spent = 0;
    int total = 0;
};
ActPoints getActPoints();

/// For each number of points, the row of "quest_target" that suits the player's level; the lowest first.
std::vector<Row> getQuestTargets();
std::vector<Row> getQuestTargets(int playerLevel);

struct TargetPoints {
    int points = 0; ///< at most `max`
    int max = 0;
};
TargetPoints getQuestTargetPoints();
/// Whether the target of that many points has been claimed today.
bool getRewardRecord(int point);
/// The targets that are reached and not claimed.
int countRedot();

void getQuestTargetReward(int targetID, OnReply<proto::kanban_get_target_reward> onSuccess = {},
                          OnError onFailure = {});
/// Pays for new quests.
void refresh(int mode, OnSuccess onSuccess = {}, OnError onFailure = {});

}
