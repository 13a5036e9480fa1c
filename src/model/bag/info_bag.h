#pragma once

#include "model/drop/reward_info.h"
#include "net/reply.h"
#include "proto/bag.h"
#include "runtime/event_name.h"

#include <map>
#include <optional>
#include <vector>

/// The numbered slots, from 1, that the party carries into a run. Changes are told as "bag", except removals; one that
/// touches equipment also raises "equip_up_change".
namespace InfoBag {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"bag"};

/// Something that touches equipment changed: a slot of the bag, or a card.
inline constexpr EventName kEquipUpChange{"equip_up_change"};

using proto::bagInfo;

/// A slot of a layout that a screen arranges. Fresh loot, which has no id yet, carries its record.
struct LayoutSlot : bagInfo {
    RewardThing info;
};

using Layout = std::vector<LayoutSlot>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::bagSlots& loaded);
void sync(const proto::bag_sync& push);
void syncRemove(const proto::bag_sync_remove& push);

/// Absent for a slot without a record.
Ref<const bagInfo> getBagInfo(int bag_index);
const std::map<int, Ref<const bagInfo>>& getRaw();
/// The slots that can be used.
int getAmount();
std::int64_t getItemNum(int itemBaseID);
std::optional<int> getEquipIndex(EquipId equipID);
/// The slot of the item's smallest stack, which is used first.
std::optional<int> getItemUseIndex(int itemBaseID);
/// Whether the slot holds a piece that is only a look.
bool isAvatar(int bag_index);
/// Whether the player has locked the piece in the slot.
bool isLocked(int bag_index);

// These two sum by item, and go by id.
std::vector<ItemCount> getItemTypeList(int type);
std::vector<ItemCount> getCarryItemList();
/// What a delivery takes home.
std::vector<rewardInfo> getDeliverList();

/// The id of the piece in the slot; 0 for items.
std::int64_t getPieceID(const bagInfo& slot);
/// The most of an item that is gathered in one slot.
std::int64_t getStackLimit(int itemBaseID);
/// The entry that shows a slot, with the record that its id names.
rewardInfo getEntry(const bagInfo& slot);
/// An entry for each slot, the empty ones included.
std::vector<rewardInfo> getList(bool showLocked = false);
/// The occupied slots.
std::vector<rewardInfo> getAll(const RewardFilter& filterFunc = {}, const RewardOrder& sortFunc = {});

/// The occupied slots, as `autoSort` takes them.
Layout getLayout();
/// Pieces by kind and quality, then items with their stacks topped up. Absent when the layout is that already.
std::optional<Layout> autoSort(const Layout& bagItems);
/// Sends a whole layout, which becomes the bag once the server agrees.
void sort(const Layout& layout, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Throws away what is in the slot.
void remove(int bagIndex, OnSuccess onSuccess = {}, OnError onFailure = {});

struct RuneUse {
    int base_id = 0;
    int used = 0;
};

/// The stacks that the used runes come from, the smallest first.
std::vector<proto::bagUse> getRuneIndexArr(const std::vector<RuneUse>& itemUseMap);
std::vector<proto::bagUse> getRuneIndexArrOne(int base_id, std::int64_t num);

/// Remembers the run's new pieces, so that its result can show those that the server has removed since.
void saveBagItemInfo();
std::optional<rewardInfo> getBagItemInfo(int type, std::int64_t id);
void clearBagItemInfo();

}
