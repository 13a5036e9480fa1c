#pragma once

#include "net/reply.h"
#include "proto/item.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>

/// How many of a limited item the abyss has given in this period. Changes are told as "item_limit".
namespace InfoItemLimit {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"item_limit"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::itemLimits& loaded);
void sync(const proto::item_limit_sync& push);

int getCount(int base_id);
/// The limit of the period that holds `nowTime`: always the same for one player, period and item.
int getLimitToday(double nowTime, const Row& item);
/// The chance that the item still drops: 0 at the limit. Absent when no limit applies.
std::optional<double> getAbyssLimit(int base_id);

}
