#pragma once

#include "model/shop/shop_provider.h"
#include "proto/abyss.h"
#include "runtime/event_name.h"

/// The meter that cleared layers fill, for one gift a day, and the gift shop. Changes are told as "abyss_gift", with
/// the fields' names.
namespace InfoAbyssGift {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"abyss_gift"};

void init();
void onQuery(const proto::abyssGiftInfo& loaded);
void sync(const proto::abyss_gift_sync& push);
void clearOnReconnect();

struct Progress {
    int points = 0;
    int max = 0;

    bool isFull() const { return points >= max; }
};

Progress getProgress();
/// The claims of this period: 0 or 1.
int getRewardCount();
/// The rows of "abyss_gift_reward" that the player's level may choose from.
std::vector<Row> getRewardList();
void getReward(int id, OnReply<proto::abyss_gift_get_reward> onSuccess = {}, OnError onFailure = {});
int countRedot();

ShopProvider& shop();

}
