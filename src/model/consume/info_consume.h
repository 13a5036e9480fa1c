#pragma once

#include "net/reply.h"
#include "proto/consume.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

/// How far the player has enlarged the bag and the armory. Changes are told as "consume", with the fields' names.
namespace InfoConsume {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"consume"};

void init();
void query(OnReply<proto::consume_query> onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::consumeInfo& loaded);
void sync(const proto::consume_sync& push);

void bagUnlock(OnSuccess onSuccess = {}, OnError onFailure = {});
void armoryUnlock(OnSuccess onSuccess = {}, OnError onFailure = {});

// The present step: `num` usable, `show_num` shown, and the next step's `cost_id` and `cost_num`. Absent before login.
Row getBagAmount();
Row getArmoryAmount();

}
