#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/mygift.h"
#include "runtime/event_name.h"

#include <vector>

/// The paid offers that the server makes to this player alone, each for a time window.
namespace InfoMygift {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mygift"};
/// How many days an offer stays hidden from the log-in pop-ups, counting the day it was hidden.
inline constexpr int kIgnoreDays = 7;

void init();
/// The store is left as it was when refused.
void query(OnSuccess onSuccess, OnError onFailure = {});
void onQuery(const proto::mygift_query::Reply& reply);
void sync(const proto::mygift_sync& push);

/// Absent for an offer that the store does not hold.
Ref<const proto::mygiftInfo> get(int id);
/// Not withdrawn, and within its window now.
bool isOpenNow(const proto::mygiftInfo& offer);
/// No level is asked, or the player's abyss level reaches it.
bool isLevelMet(const proto::mygiftInfo& offer);
/// Hidden from the log-in pop-ups: from the day it was hidden to the sixth day after, by the server's days.
bool checkIgnore(int id);
/// The new `ignore_time` comes with the server's push.
void setIgnore(int id);

/// The offers open now, those whose level is met first, each part by ascending id.
std::vector<int> getTabList();
/// The offers that pop up at log-in, by descending id: open, level met, `jump` 1 and not bought up.
std::vector<int> getJumpList();

}
