#pragma once

#include "net/reply.h"
#include "proto/user.h"
#include "runtime/event_name.h"

#include <vector>

/// The showcases on the player's card: three places each for medals, fish, heroes and pets. A push raises "user_show".
namespace InfoUserShow {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"user_show"};

namespace TYPE {
enum : int { MEDAL = 1, FISH, HERO, PET };
}

inline constexpr int kPlaces = 3;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::showList& all);
void sync(const proto::showList& changed);
/// Puts the entry in the place `index`, from 1; with 0, takes it out. The record follows by push.
void setUserInfo(int kind, int index, std::int64_t id, OnReply<proto::user_show_set> onSuccess = {},
                 OnError onFailure = {});

/// Up to three item ids, in the order of their places.
std::vector<int> getMedals();
/// The player's own card. What the player no longer has leaves its place empty.
proto::publicCard getUserInfo();

}
