#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/charge.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <vector>

/// The events of cumulative payment, one record each: the paid total within the activity and the gifts that it earns.
/// Pushes merge field by field and are told as "charge".
namespace InfoCharge {

inline constexpr DataTopic kTopic{"charge"};

using Record = Ref<const proto::chargeInfo>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::charge_query::Reply& loaded);
void sync(const proto::charge_sync& push);

bool checkOpening(int actvID);
bool checkShopOpening(int actvID);
/// The gifts while the activity is open; none otherwise.
std::vector<proto::chargeGift> getList(int actvID);
/// The bit of gift `index`, from 1; non-zero when it was claimed.
std::int64_t getRecord(int actvID, int index);
std::int64_t getTotalPay100(int actvID);
double getTotalPay(int actvID);
Record getData(int actvID);
/// Whether the gift at `index` (from 1) is earned and not yet claimed.
bool isClaimable(const proto::chargeInfo& record, int index);

void getGift(int actvID, int index, OnReply<proto::charge_get_gift> onSuccess = {}, OnError onFailure = {});
/// Claims the tiers that were reached in events that have closed, within their exchange time: one request for each
/// such event that has any, naming their positions.
void recoverGift(OnSuccess onSuccess = {}, OnError onFailure = {});
/// The gifts earned and not claimed, while the activity is open.
int countRedot(int actvID);

}
