#pragma once

#include "net/reply.h"
#include "proto/dust.h"
#include "runtime/row.h"

#include <cstdint>
#include <vector>

/// The daily and weekly commissions of the dust season. The server hands out the sets, counts them and rolls them;
/// the client reads a count from an earlier period as 0 until the new set arrives. Told as "dust_achieve".
namespace InfoDustAchieve {

enum TYPE : int { DAY = 1, WEEK = 2 };

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::dustAchieveInfo& loaded);
void sync(const proto::dust_achieve_sync& push);
/// Raises no change: the push that brings the new set does.
void syncRemove(const proto::dust_achieve_sync_remove& push);

/// The tasks of that type, by `base_id`.
std::vector<proto::dustAchieveTask> getList(int type);
/// The task's count, or 0 when it was counted before the last reset of its period.
std::int64_t getCount(const proto::dustAchieveTask& task);
/// The task's row of "dust_pass_achieve" has been reached.
bool isDone(const proto::dustAchieveTask& task);
/// The first three tasks of the set are done; a set of fewer is never finished.
bool isFinished(int type);
/// The chest of the set was claimed in this period.
bool isRewarded(int type);
/// The chest of the set in the current season's "dust_pass" row: {base_id, num}.
std::vector<Row> getRewardList(int type);

void getReward(int type, OnReply<proto::dust_achieve_get_reward> onSuccess = {}, OnError onFailure = {});
/// Claims the notes exp of one daily task.
void getExp(int base_id, OnReply<proto::dust_achieve_get_exp> onSuccess = {}, OnError onFailure = {});
void refresh(OnReply<proto::dust_achieve_refresh> onSuccess = {}, OnError onFailure = {});
/// Asks for new sets once when either was rolled before the last reset of its period.
void checkRefresh(OnReply<proto::dust_achieve_refresh> onSuccess = {}, OnError onFailure = {});

}
