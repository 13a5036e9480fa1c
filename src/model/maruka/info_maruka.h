#pragma once

#include "net/reply.h"
#include "proto/maruka.h"
#include "runtime/event_name.h"

/// The daily hub: the day's targets (the quest board, travel, the arena, the tower and the naraka), the milestones on
/// how many of them are done, and what there is to claim.
namespace InfoMaruka {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"maruka"};
inline constexpr const char* kRewardSheet = "maruka_reward";

void init();
void query(OnSuccess onSuccess = {}, OnSuccess onFailure = {});
/// Keeps the record whole.
void onQuery(const proto::marukaInfo& record);
void sync(const proto::marukaInfo& push);

/// The claim time comes back by a push before `onSuccess` runs.
void getReward(int id, OnReply<proto::maruka_get_reward> onSuccess, OnError onFailure = {});

struct Progress {
    int done = 0;
    int total = 0;
    bool operator==(const Progress&) const = default;
};
/// Of the activities that are open to the player, how many are finished in their current periods.
Progress getDailyProgress();
/// Claimed in the current period of the milestones.
bool getDailyRewardAlready(int id);
/// The achievements' red dots, and the milestones reached and not claimed.
int countRedot();

}
