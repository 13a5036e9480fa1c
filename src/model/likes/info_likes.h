#pragma once

#include "base/value.h"

#include "base/callback.h"
#include "net/reply.h"
#include "proto/likes.h"
#include "runtime/event_name.h"

/// The likes that players give each other: those received, and those given today with the day's rewards for them.
/// Changes are told as "likes", with the names of the pushed fields.
namespace InfoLikes {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"likes"};

void init();
/// `onSuccess` gets the record.
void query(OnReply<proto::likes_query> onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::likesInfo& reply);
void sync(const proto::likes_sync& push);

/// Collects the likes received while away; the new counts come by push. `onSuccess` gets the reply as a record,
/// whose `likes_num` is the number collected.
void harvest(Callback<void(const Value& data)> onSuccess, Callback<void()> onFailure = {});
/// Claims the day's next step of "likes_daily_reward".
void dailyReward(Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure = {});

std::int64_t countLikes();
int countLikesOffline();

struct Daily {
    /// The likes given since the day's reset.
    int given = 0;
    /// The reward steps claimed since the day's reset.
    int claimed = 0;
    /// What the first step asks for: the day's target.
    int target = 0;
};
/// A stored count reads as 0 once a reset of `LIKES_DAILY` lies between its time and now.
Daily likesDaily();
/// 1 while the day's next step can be claimed.
int countRedot();

}
