#pragma once

#include "model/item/item_count.h"

#include <vector>

namespace proto {
struct serverReward;
}

namespace standin {

class Account;

/// Takes the items from the account's store and pushes the change. Refuses the request if any is short.
void pay(Account& account, const std::vector<ItemCount>& cost);
/// Adds the items to the store, pushes the change, and returns them as a reply's rewards.
std::vector<proto::serverReward> grant(Account& account, const std::vector<ItemCount>& items);

}
