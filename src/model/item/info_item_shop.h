#pragma once

#include "net/reply.h"
#include "proto/item.h"
#include "runtime/event_name.h"

#include <optional>

/// When the goods that have a cooldown may be bought again. Changes are told as "item_shop".
namespace InfoItemShop {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"item_shop"};

namespace TYPE {
enum : int { SHOP = 1 };
}

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::itemShopTimes& loaded);
void sync(const proto::item_shop_sync& push);

std::optional<std::int64_t> getRefreshTime(int type, int id);
/// Whether the good may be bought, by the device's own clock.
bool checkRefreshTime(int type, int id);

}
