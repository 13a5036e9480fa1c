#pragma once

#include "net/reply.h"
#include "runtime/event_name.h"

namespace proto {
struct gatherList;
}

/// The gathering points that can be used only once in the whole game. A push raises "gather" with their ids.
namespace InfoGather {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"gather"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::gatherList& all);
void sync(const proto::gatherList& changed);

bool isMarked(int gatherID);

}
