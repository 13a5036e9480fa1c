#pragma once

#include "model/drop/reward_info.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/reclaim.h"

/// The reclaim counter: what the player lost, kept by the server, and bought back one entry at a time. It keeps no
/// state: the screen asks for the list each time it opens.
namespace InfoReclaim {

void getList(OnReply<proto::reclaim_get_list> onSuccess, OnError onFailure = {});
/// `index` is the entry's position in the server's list, and `price` the count that the player was shown: the
/// server checks both and the funds. The reply names the record bought back, which a push has added by then.
void buy(int index, int price, OnReply<proto::reclaim_buy> onSuccess, OnError onFailure = {});

/// The price item and count of an entry of type 1 (equipment), 10 (card) or 7 (sigil); a count of 0 for any other.
ItemCount getPrice(int type, const rewardInfo& entry);
/// The same, for the record of that type as the server holds it.
ItemCount getPrice(const proto::equipInfo& piece);
ItemCount getPrice(const proto::cardInfo& card);
ItemCount getPrice(const proto::sigilInfo& sigil);

/// An entry of the list: the thing, with its record as received, and its position in the server's list.
struct Entry {
    rewardInfo reward;
    int index = 0;
};

/// The list's entries in the order shown: pieces, cards and sigils, the highest index first.
std::vector<Entry> entriesOf(const proto::reclaim_get_list::Reply& reply);
/// After the entry at `index` was bought: it leaves, and each entry above it moves down one, as on the server.
void removeBought(std::vector<Entry>& entries, int index);

}
