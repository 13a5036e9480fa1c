#pragma once

#include "net/reply.h"
#include "proto/records/drop.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <vector>

namespace proto {
struct paygiftInfo;
}

/// The gift packs that are sold for an item or for money, by label, and what the server counts of their sales.
namespace InfoPaygift {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"paygift"};
/// The group switches, replaced by the server.
inline constexpr DataTopic kOpenTopic{"paygift_open"};

inline constexpr int kPayItem = 1;
inline constexpr int kPayMoney = 2;

/// A pack that the server offers, with its row of "payment_gift".
struct Pack {
    int shopID = 0;
    std::int64_t soldout = 0;
    Row row;
};

void init();
void onQuery(const proto::paygiftInfo& record);
void query(OnSuccess onSuccess, Callback<void()> onFailure);
/// Forgets the record; the next login brings another.
void clear();
/// Buys a pack paid with an item, or a free one; the counts change by the server's push.
void buy(int shopID, Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure = {});

/// The next reset of the limits of refresh type 1, 2 or 3, in server time.
std::int64_t getRefreshInfo(int type);
/// The labels that have a pack to show, by `index`.
std::vector<Row> getLabels();
/// The packs of the label to show: available first, then those sold out, then those owned.
std::vector<Pack> getItems(int label);
bool checkSoldout(int shopID);
int countNotSoldout(const std::vector<Pack>& packs);
/// The free packs of the label that are there to take.
int countRedot(int label);
bool isNew(int shopID);
bool isNewList(int label);
void markNewList(int label);
void clearNew();
bool checkOpen(int group);
/// The item that makes the pack owned is owned.
bool isOwned(const Row& pack);

}
