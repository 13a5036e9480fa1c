#pragma once

#include "net/reply.h"
#include "proto/manual.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>

/// The collection rewards of the monster and fish codices: which are claimed, and how far the fish are collected.
/// Changes are told as "manual_reward", with the names of the claim words that changed.
namespace InfoManualReward {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"manual_reward"};

/// The kinds of "manual_reward" rows.
namespace TYPE {
inline constexpr int MONSTER = 1; ///< `value` is an abyss terrain
inline constexpr int FISH = 2;    ///< `value` is a fish category
}

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::manualRewardInfo& reply);
void sync(const proto::manual_reward_sync& push);

/// The claim bit is set only by the server's push.
void getReward(int id, OnReply<proto::manual_reward_get_reward> onSuccess = {}, OnError onFailure = {});

/// The "manual_reward" row, or none.
Row getCSV(int type, const Cell& value);
/// The value of the reward's claim bit: 0 while it is not claimed.
std::int64_t getRecord(int index);

struct Progress {
    int done = 0;
    int counted = 0;
};

/// Of fish category 1 (caught), 2 (cooking fish at king size) or 3 (abyss fish at king size); 0 of 0 for others.
Progress getFishNum(int value);
/// Caught at king size: its best weight is at least "fish_king_percent" percent of the greatest.
bool isKing(int fishID, std::int64_t bestWeight);

/// Where a reward stands.
enum class State { CLAIMED, CLAIMABLE, NOT_YET };
State stateOf(const Row& reward, Progress progress);

/// The collection rewards raise no red dot.
int countRedot();

}
