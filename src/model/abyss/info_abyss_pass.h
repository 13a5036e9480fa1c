#pragma once

#include "net/reply.h"
#include "proto/abyss.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

/// The abyss passes: rows of a free and a paid reward by abyss level. A change raises "campaign_changed", and is told
/// as "abyss_pass".
namespace InfoAbyssPass {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"abyss_pass"};

/// The campaign has changed.
inline constexpr EventName kCampaignChanged{"campaign_changed"};

/// How many claim marks a word of the record holds.
inline constexpr int kMarksInWord = 30;

void init();
void onQuery(const proto::abyssPassInfo& loaded);
void sync(const proto::abyss_pass_sync& push);

/// 0 while that reward of the row of "abyss_pass_gift" is not claimed.
std::int64_t getRecord(int id, bool isPay);
bool isPaid(int passID);
std::vector<Row> getGiftList(int passID);
/// The first special paid reward that is not claimed, whatever its level.
Row getNextSpReward(int passID);
/// The rows with something unclaimed, whatever their level and whether or not the pass is bought.
int countGift(int passID);
/// The rows with something to claim now.
int countRedot(int passID);
/// Of the chapters reached, those that still hold something.
std::vector<Row> getPassList();

void getReward(int id, bool isPay, OnReply<proto::abyss_pass_get_reward> onSuccess = {}, OnError onFailure = {});
/// With nothing to claim, nothing is sent and nothing called.
void getRewardAll(int passID, OnReply<proto::abyss_pass_get_reward_all> onSuccess = {}, OnError onFailure = {});

}
