#pragma once

#include "model/item/item_count.h"
#include "proto/records/drop.h"

#include <vector>

namespace proto {
struct item_use;
}

namespace standin {

class Account;

/// The count in the account's store, with what has grown.
std::int64_t held(Account& account, int itemID);
/// Takes the items from the account's store and pushes the change. Refuses the request if any is short.
void pay(Account& account, const std::vector<ItemCount>& cost);
/// Adds the items to the store, pushes the change, and returns them as a reply's rewards.
std::vector<proto::serverReward> grant(Account& account, const std::vector<ItemCount>& items);
/// Puts those of the `asked` precious items back into the store that the player could have found by now and holds
/// none of, each once, and returns their ids.
std::vector<std::int64_t> returnValuables(Account& account, const std::vector<std::int64_t>& asked);
/// Without `Options::returnsValuables`, gives the account every precious item that its level has reached and it lacks.
void keepValuables(Account& account);
/// From now on the item grows by so many an hour, up to what the storage building holds.
void setGrowth(Account& account, int itemID, std::int64_t perHour);

/// What the items of one `use_type` do. They have been paid by then. A type without an effect is refused.
void onItemUse(int useType, void (*effect)(Account&, const Row& item, const proto::item_use&));

/// Counts drops against the limits of the period.
void countAbyssDrops(Account& account, const std::vector<ItemCount>& items);
/// Charges the next manual refresh of `costType` and counts it. The count begins anew at each reset of `resetType`.
void payForRefresh(Account& account, int resetType, int costType, Field<std::int64_t>& count,
                   Field<std::int64_t>& countTime);

/// When a shop's good may be bought again.
std::int64_t shopRefreshTime(Account& account, int type, int id);
/// Keeps a shop's good from being bought again until `time`.
void setShopRefreshTime(Account& account, int type, int id, std::int64_t time);

}
