#pragma once

#include "base/value.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/shop/shop_provider.h"
#include "proto/records/dungeon.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

class Npc;

/// What the events of a run offer besides fights, gathering and shrines. All of it concerns the current map, which in
/// a gap stage is the gap's.
namespace InfoDungeon {

// ---- The relics that events leave behind (dungeon_relics.cpp). Their indices count from 1.

namespace RelicType {
enum : int { BLOOD = 1, GAP = 2, TROPHY = 9 };
}

using OnRelic = Callback<void(const proto::relicTaken&)>;

/// For a map that has just been loaded: places all that are still due, without their birth effects.
void addRelicAll();
/// Places those of the event's relics that have not been handled yet.
void addRelic(int eventIndex, bool isNew);
std::optional<proto::relicInfo> getRelicData(int eventIndex, int relicIndex);
std::optional<int> getRelicID(int eventIndex, int relicIndex);

// The closing reward of an event of several stages. It shows through the event's own character.
void addFinalRelic(int eventIndex, int relicIndex);
std::optional<proto::relicInfo> getFinalRelic(int eventIndex);
void removeFinalRelic(int eventIndex);

void getRelicInfo(int eventIndex, int relicIndex, Callback<void(const proto::eventLoot&)> onSuccess, OnError onFailure);
/// `bag` is the bag as the player has filled it; absent for a relic that is taken at once. For a portal `onSuccess`
/// runs behind the closed curtain, with the gap built.
void getRelic(int eventIndex, int relicIndex, const std::optional<std::vector<proto::lootSlot>>& bag, OnRelic onSuccess,
              OnError onFailure);
/// Gives up the heal orbs that the event has left.
void removeBlood(int eventIndex, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Leaving (dungeon_services.cpp)

/// On success the run is entered again, where the party stood.
void exitGap(int eventIndex, OnError onFailure = {});
/// After a run has ended: forgets it, and goes to where such a run returns.
void onLeave();

// ---- Services

/// The `type` of a row of "chance".
namespace ChanceType {
enum : int {
    BIND = 1,
    DELIVER = 2,
    HEAL = 6,
    MINE = 7,
    REFORGE = 8,
    BOOK = 9,
    EQUIP_SHOP = 10,
    GLADIATOR = 11,
    DIALOG = 12,
    TRAPPED_CHEST = 13,
    GUARDED_CHEST = 14,
    NARAKA_GATE = 15,
    GUIDE_PET = 16,
    RUNE = 17,
};
}

using OnChance = Callback<void(const proto::chanceResult&)>;

/// The row of "chance" that the event shows.
Row getChanceCSV(int eventIndex);
/// A won battle is reported with it; if the party is down by then, the defeat shows instead.
void getChance(const Ref<Npc>& character, int eventIndex, const Value& params = {}, OnChance onSuccess = {},
               OnError onFailure = {});
void chanceDropItems(const Ref<Npc>& character, const std::vector<proto::droppedItem>& items);
void getHeroTemp(int eventIndex, OnCompletion onSuccess, OnError onFailure);

/// The goods are then those of `InfoShop::getShopItems(shopType)`.
void getMerchantInfo(int eventIndex, int shopType, OnSuccess onSuccess = {}, OnError onFailure = {});
void getMerchant(int eventIndex, int shopType, int shopID, OnPurchase onSuccess = {}, OnError onFailure = {});

void getEquipShopInfo(int eventIndex, Callback<void(const proto::equipOffers&)> onSuccess, OnError onFailure = {});
/// `index` is the offer's position, `costType` the currency, 1 or 2.
void buyEquipShop(int eventIndex, int index, int costType, OnChance onSuccess = {}, OnError onFailure = {});
/// The item and the count that the purchase after `bought` others costs in a shop of that row of "equip_shop".
ItemCount getEquipShopPrice(int bestID, int level, int costType, int bought);

using OnFishing = Callback<void(const proto::fishingResult&)>;

void fishingStart(int eventIndex, int baitID, std::optional<int> baitIndex, int rodID, OnFishing onSuccess = {},
                  OnError onFailure = {});
void fishingOver(int eventIndex, bool succ, OnFishing onSuccess = {}, OnError onFailure = {});
void fishnet(int eventIndex, int baitID, OnFishing onSuccess = {}, OnError onFailure = {});

/// Spends auto-pick items. The new time comes by push.
void autoPickAdd(int num, OnSuccess onSuccess = {}, OnError onFailure = {});

}
