#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/actv.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <vector>

/// The targets of activities: the progress that the server counts, target by target, and the one award once every
/// target is reached. Type 4 (`achieve`) starts again each calendar day, type 7 (`achieve_full`) counts over the whole
/// activity; any other type reads as the daily one. Pushes merge field by field and are told as "actv_achieve".
namespace InfoActvAchieve {

inline constexpr DataTopic kTopic{"actv_achieve"};
/// The target id of the award's record.
inline constexpr std::int64_t kAward = -1;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::actv_achieve_query::Reply& loaded);
/// Raises a banner for every target record that it brings.
void sync(const proto::actv_achieve_sync& push);

void getReward(int actvID, int actvType, OnReply<proto::actv_achieve_get_reward> onSuccess = {},
               OnError onFailure = {});

bool checkOpening(int actvID, int actvType);
bool checkShopOpening(int actvID, int actvType);
/// An empty one when the server sent none.
const proto::actvAchieveConfig& getConfig(int actvID, int actvType);
Ref<const proto::actvAchieveRecord> getData(int actvID, int actvType, std::int64_t baseID);
/// 0 while the activity is not open, without a record, and for a daily record of an earlier day.
std::int64_t getCount(int actvID, int actvType, std::int64_t baseID);
/// How far a target is, from 0 to 1. A target of 0 or less is reached already.
double getProgress(std::int64_t count, std::int64_t num);
/// By target id; empty while the activity is not open.
std::vector<proto::actvAchieveItem> getTargetList(int actvID, int actvType);
/// In the configured order; empty while the activity is not open.
std::vector<proto::actvAchieveItem> getAwardList(int actvID, int actvType);
/// Claimed today, for the daily type.
bool rewardAlready(int actvID, int actvType);
/// Every target reached, and the award not claimed.
bool rewardReady(int actvID, int actvType);
int countRedot(int actvID, int actvType);

}
