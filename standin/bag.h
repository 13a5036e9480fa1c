#pragma once

#include "proto/records/bag.h"
#include "proto/records/drop.h"

#include <optional>
#include <vector>

namespace standin {

class Account;

/// The occupied slots, in their order.
const std::vector<proto::bagInfo>& bagOf(Account& account);
/// Replaces the bag, and pushes the difference. Refuses a layout that does not fit the bag.
void setBag(Account& account, std::vector<proto::bagInfo> layout);
/// Puts a stored piece, or items that come from nowhere, into the slot, or else wherever there is room. Refuses when
/// there is none.
void putInBag(Account& account, const proto::serverReward& thing, std::optional<int> slot = {});
/// Refuses unless the slot holds that many of the item.
void takeFromBag(Account& account, const proto::bagUse& use);
/// Empties the slot that holds the piece, if any does, and returns it.
std::optional<int> releaseFromBag(Account& account, int type, std::int64_t id);

/// For the kinds of pieces: `destroy` removes one that the player throws away.
void onDiscard(int type, void (*destroy)(Account&, std::int64_t id));

}
