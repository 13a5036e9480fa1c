#pragma once

#include "net/reply.h"
#include "proto/dust.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <vector>

/// The notes pass of each dust season: a free and a paid reward by pass level, the level coming from the season's
/// notes exp. Claims and purchases change it only through the push "dust_pass_sync", which raises "campaign_changed"
/// and is told as "dust_pass".
namespace InfoDustPass {

/// The campaign has changed.
inline constexpr EventName kCampaignChanged{"campaign_changed"};

/// How many claim marks a word of the record holds.
inline constexpr int kMarksInWord = 30;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::dustPassInfo& loaded);
void sync(const proto::dust_pass_sync& push);

/// Nonzero once that reward of the row of "dust_pass_gift" is claimed; an absent word reads 0.
std::int64_t getRecord(int id, bool isPay = false);
bool isPaid(int passID);
/// The rows of "dust_pass_gift" of the pass, in id order.
std::vector<Row> getGiftList(int passID);
/// The row has a reward on that track.
bool hasReward(const Row& gift, bool isPay);
/// The first special paid reward that is not claimed, whatever the level and whether the track is bought.
Row getNextSpReward(int passID);
/// The rows with something to claim now, on either track.
int countRedot(int passID);
/// What claiming everything claimable would ask for: in row order, the free reward of each row first.
std::vector<proto::dustPassClaim> claimableList(int passID);

/// The caller tests that the reward can be claimed.
void getReward(int id, bool isPay, OnReply<proto::dust_pass_get_reward> onSuccess = {}, OnError onFailure = {});
/// With nothing to claim, nothing is sent and nothing called.
void getRewardAll(int passID, OnReply<proto::dust_pass_get_reward_all> onSuccess = {}, OnError onFailure = {});
/// The caller tests the price; exp beyond the pass's total is lost.
void buyExp(OnReply<proto::dust_pass_buy_exp> onSuccess = {}, OnError onFailure = {});

}
