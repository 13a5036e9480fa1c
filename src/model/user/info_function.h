#pragma once

#include "net/reply.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <vector>

namespace proto {
struct functionList;
}

/// Which features are open to the player, and which have been introduced. A push raises "function" with the ids.
namespace InfoFunction {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"function"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::functionList& all);
void sync(const proto::functionList& changed);

/// The feature's row of "function_open" if all its conditions are met; absent otherwise.
Row checkFuncOpen(int id);
/// The rows of the open features whose story `open_drama` is still to be played.
std::vector<Row> getGuideList();
/// The records follow by push.
void setGuided(const std::vector<int>& tags, OnSuccess onSuccess = {}, OnError onFailure = {});

}
