#pragma once

#include "base/value.h"

#include "base/callback.h"
#include "runtime/event_name.h"

namespace proto {
struct serverReward;
}

/// The likes that players give. Changes are told as "likes".
namespace InfoLikes {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"likes"};

int countRedot();

struct Daily {
    int given = 0;
    int claimed = 0; ///< rewards
};

Daily likesDaily();
void dailyReward(Callback<void(const std::vector<proto::serverReward>&)> onSuccess);

int countLikesOffline();
void harvest(Callback<void(const Value& data)> onSuccess, Callback<void()> onFailure);

}
