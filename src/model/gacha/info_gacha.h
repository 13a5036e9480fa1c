#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/gacha.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

class ShopProvider;

/// The lucky draws: which options and shop groups the server has switched on, the score meters, the draw request
/// and the gacha shop.
namespace InfoGacha {

/// What its changes are told under; also the shop's name.
inline constexpr DataTopic kTopic{"gacha"};

/// How a draw is paid; the server takes it.
enum COST_TYPE {
    COST = 1,
    /// `zuan_num` of `zuan_id`, when none of the cost item is owned.
    BUY = 2,
    /// Each missing cost item for `fill_cost` of `zuan_id`.
    FILL = 3,
    /// The month card's free draw of the day.
    FREE = 4,
};

void init();
/// Calls `onFailure` without an error when refused.
void query(Callback<void()> onSuccess, Callback<void()> onFailure = {});
void onQuery(const proto::gachaInfo& record);
void sync(const proto::gacha_sync& push);
void syncOpen(const proto::gacha_open_sync& push);
void clearOnReconnect();

Ref<const proto::gachaInfo> getData();
/// A server's switch decides; without one the row's `default_open`.
bool checkOpen(int gachaID);
/// An empty group is always open; one that the server never named is closed.
bool checkShopOpen(std::optional<int> group);
/// The open rows of "gacha" without a festival, or every row of that festival, in the sheet's order. The first
/// stands for them all: its `button_name` names the menus' button, its `group` the score meter.
std::vector<Row> getList(std::optional<int> festivalID = {});
/// The score of the draw group's score group; 0 before the server has named it.
std::int64_t getScore(int group);
bool hasScoreReward(int group);

/// Draws on that row of "gacha". The server decides what comes; the reply is passed on as it is.
void gacha(int gachaID, COST_TYPE costType, OnReply<proto::gacha_gacha> onSuccess, OnError onFailure = {});

/// 1 while the month card's free draw of the day is left, whichever options it frees.
int countRedot();

ShopProvider& shop();

}
