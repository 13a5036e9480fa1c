/*
 * Keeps the bag as a map from slot number to a constant record and answers questions about it from
 * there. A query or an accepted sort replaces the whole map, while server pushes overwrite or
 * erase single slots; a change puts in a new record instead of editing the old one. Counts, the
 * slot to use next and the stacks that runes come from all rest on the same list of an item's
 * stacks. What screens show are entries built from the slots on demand. A separate snapshot holds
 * the new pieces of a run until it is cleared.
 */
#include "model/bag/info_bag.h"

#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/consume/info_consume.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/load_then.h"
#include "model/quick_slots/info_quick_slots.h"
#include "model/sigil/info_sigil.h"
#include "net/connection.h"
#include "proto/records/drop.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

#include <algorithm>
#include <set>

namespace InfoBag {
namespace {

std::map<int, Ref<const bagInfo>> slots;
// Keyed by type as well as id, so that a card and a sigil with the same id do not overwrite each
// other.
std::map<std::pair<int, std::int64_t>, rewardInfo> snapshot;

/// 0 for an item without a row.
int itemCell(int itemID, std::string_view column) {
    const Row item = CsvParser::getCsvData("item", itemID);
    return item ? item.integer(column) : 0;
}

bool holdsEquipment(int index) {
    const auto slot = getBagInfo(index);
    return slot && slot->type == DropType::EQUIP;
}

/// The smallest first, and equal ones in the order of their slots.
std::vector<Ref<const bagInfo>> stacksOf(int itemID) {
    std::vector<Ref<const bagInfo>> stacks;
    for (const auto& [index, slot] : slots) {
        if (slot->type == DropType::ITEM && slot->item_id == itemID) stacks.push_back(slot);
    }
    // The map is walked by slot number, and the stable sort keeps that order among equals: counts
    // of 5, 3 and 5 in slots 2, 4 and 7 give the slots 4, 2, 7.
    std::ranges::stable_sort(stacks, {}, [](const auto& stack) { return *stack->item_num; });
    return stacks;
}

std::vector<ItemCount> itemsWhere(std::string_view column, int value) {
    // An item can lie in several slots. The set names it once, getItemNum then sums all its
    // stacks, and the result comes out in ascending order of id.
    std::set<int> items;
    for (const auto& [index, slot] : slots) {
        if (slot->type == DropType::ITEM && slot->item_id != 0 && itemCell(slot->item_id, column) == value)
            items.insert(slot->item_id);
    }
    std::vector<ItemCount> totals;
    for (const int item : items) totals.push_back({item, getItemNum(item)});
    return totals;
}

/// The quick-use items of a push that neither the bag nor a quick slot holds yet.
std::set<int> newcomersOf(const std::vector<bagInfo>& pushed) {
    std::set<int> items;
    for (const bagInfo& slot : pushed) {
        const int item = slot.item_id;
        if (slot.type != DropType::ITEM || InfoQuickSlots::findItem(item)) continue;
        if (itemCell(item, "is_quickuse") == 1 && getItemNum(item) == 0) items.insert(item);
    }
    return items;
}

void fillQuickSlots(const std::set<int>& newcomers) {
    const std::vector<int> free = InfoQuickSlots::getFreePosList();
    auto next = free.begin();
    for (const int item : newcomers) {
        // The count is asked again because a pushed slot may hold none of the item; such an item
        // uses up no free position. When the positions run out, the remaining newcomers are left
        // out.
        if (next != free.end() && getItemNum(item) > 0) InfoQuickSlots::set(*next++, item);
    }
}

template <class Record>
bool isLockedAs(const rewardInfo& entry) {
    // An entry with another kind of record gives nothing here, which lets isLocked try the kinds
    // one after another.
    const auto piece = entry.record<Record>();
    return piece && piece->locked == 1;
}

template <class Records>
void remember(int type, const Records& pieces) {
    // A piece remembered earlier under the same type and id is replaced.
    for (const auto& piece : pieces) snapshot[{type, piece->id}] = {type, piece};
}

}

void init() {
    Connection::listen<proto::bag_sync>(sync);
    Connection::listen<proto::bag_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::bag_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::bagSlots& loaded) {
    // Slots that the list does not name are gone afterwards. This also runs after an accepted
    // sort, and it raises no notice itself.
    slots.clear();
    for (const bagInfo& slot : loaded.list) slots[slot.bag_index] = make<bagInfo>(slot);
}

void sync(const proto::bag_sync& push) {
    // Must come before the loop: once the slots are stored, getItemNum would find the pushed items
    // and none with a count would be new.
    const std::set<int> newcomers = newcomersOf(push.list);
    bool touchesEquipment = false;
    for (const bagInfo& slot : push.list) {
        // The old content is asked for before it is overwritten, because equipment that gives way
        // to an item matters as much as equipment that arrives.
        touchesEquipment |= holdsEquipment(slot.bag_index) || slot.type == DropType::EQUIP;
        slots[slot.bag_index] = make<bagInfo>(slot);
    }
    // Needs the new counts, so it follows the loop; it precedes the notices.
    fillQuickSlots(newcomers);
    if (touchesEquipment) notify::dispatch(InfoBag::kEquipUpChange);
    ManagerInfo::dataChange(InfoBag::kTopic);
}

void syncRemove(const proto::bag_sync_remove& push) {
    bool touchesEquipment = false;
    for (const bagInfo& slot : push.list) {
        // After the erase, the slot could no longer tell what it held.
        touchesEquipment |= holdsEquipment(slot.bag_index);
        slots.erase(slot.bag_index);
    }
    if (touchesEquipment) notify::dispatch(InfoBag::kEquipUpChange);
}

Ref<const bagInfo> getBagInfo(int bag_index) {
    const auto found = slots.find(bag_index);
    return found != slots.end() ? found->second : nullptr;
}

const std::map<int, Ref<const bagInfo>>& getRaw() {
    return slots;
}

int getAmount() {
    return InfoConsume::getBagAmount().integer("num");
}

std::int64_t getItemNum(int itemBaseID) {
    std::int64_t total = 0;
    for (const auto& stack : stacksOf(itemBaseID)) total += stack->item_num;
    return total;
}

std::optional<int> getEquipIndex(EquipId equipID) {
    for (const auto& [index, slot] : slots) {
        if (slot->type == DropType::EQUIP && slot->equip_id == equipID) return index;
    }
    return std::nullopt;
}

std::optional<int> getItemUseIndex(int itemBaseID) {
    const auto stacks = stacksOf(itemBaseID);
    return stacks.empty() ? std::nullopt : std::optional<int>(stacks.front()->bag_index);
}

bool isAvatar(int bag_index) {
    // The id is read only after holdsEquipment has confirmed that the slot has a record, so
    // getBagInfo is not null here.
    const EquipRef piece = holdsEquipment(bag_index) ? InfoEquip::getInfo(getBagInfo(bag_index)->equip_id) : nullptr;
    return piece && InfoEquip::getRow(*piece).integer("is_avatar") == 1;
}

bool isLocked(int bag_index) {
    const auto slot = getBagInfo(bag_index);
    if (!slot) return false;
    const rewardInfo entry = getEntry(*slot);
    return isLockedAs<proto::equipInfo>(entry) || isLockedAs<proto::cardInfo>(entry) ||
           isLockedAs<proto::sigilInfo>(entry) || isLockedAs<proto::artifactInfo>(entry);
}

std::vector<ItemCount> getItemTypeList(int type) {
    return itemsWhere("type", type);
}

std::vector<ItemCount> getCarryItemList() {
    return itemsWhere("is_quickuse", 1);
}

std::vector<rewardInfo> getDeliverList() {
    std::vector<rewardInfo> entries = getList();
    // Equipment and sigils stay, and so do items marked is_autosell; cards, artifacts and other
    // items drop out. Slots past the usable amount are not in the list to begin with.
    std::erase_if(entries, [](const rewardInfo& entry) {
        if (entry.type == DropType::ITEM) return itemCell(entry.baseId(), "is_autosell") == 1;
        return entry.type != DropType::EQUIP && entry.type != DropType::SIGIL;
    });
    return entries;
}

std::int64_t getPieceID(const bagInfo& slot) {
    switch (slot.type) {
    case DropType::EQUIP: return slot.equip_id;
    case DropType::CARD: return slot.card_id;
    case DropType::SIGIL: return slot.sigil_id;
    case DropType::ARTIFACT: return slot.artifact_id;
    default: return 0;
    }
}

std::int64_t getStackLimit(int itemBaseID) {
    // A missing row or a cell of 0 gives a limit of 1, so a stack can always hold something.
    return std::max(1, itemCell(itemBaseID, "bag_stack"));
}

rewardInfo getEntry(const bagInfo& slot) {
    // When no reward can be made from the slot, a default entry takes its place, still with the
    // slot's number, so that lists keep their positions.
    rewardInfo entry = DropManager::getRewardInfo(proto::convert<proto::serverReward>(slot)).value_or(rewardInfo());
    entry.bagIndex = slot.bag_index;
    return entry;
}

std::vector<rewardInfo> getList(bool showLocked) {
    const int usable = getAmount();
    const int shown = showLocked ? InfoConsume::getBagAmount().integer("show_num") : usable;
    std::vector<rewardInfo> entries;
    for (int index = 1; index <= shown; ++index) {
        const auto slot = index <= usable ? getBagInfo(index) : nullptr;
        // With 20 usable slots and a show_num of 30, showLocked gives slots 1 to 20 with their
        // content or empty, and 21 to 30 empty and locked. Without it the list ends at 20.
        entries.push_back(slot ? getEntry(*slot) : rewardInfo{.bagIndex = index, .locked = index > usable});
    }
    return entries;
}

std::vector<rewardInfo> getAll(const RewardFilter& filterFunc, const RewardOrder& sortFunc) {
    std::vector<rewardInfo> entries;
    for (const LayoutSlot& slot : getLayout()) {
        const rewardInfo entry = getEntry(slot);
        if (!filterFunc || filterFunc(entry)) entries.push_back(entry);
    }
    // Without an order the entries stay by slot number, and the stable sort keeps that order among
    // equals.
    if (sortFunc) std::ranges::stable_sort(entries, sortFunc);
    return entries;
}

Layout getLayout() {
    Layout layout;
    for (const auto& [index, slot] : slots) {
        if (slot->type != DropType::NONE) layout.push_back({*slot});
    }
    return layout;
}

void sort(const Layout& layout, OnSuccess onSuccess, OnError onFailure) {
    // The server wants plain slots, so records carried by the layout are cut off here. The
    // callback holds its own copy, as the caller's layout may be gone when the reply arrives.
    const std::vector<bagInfo> list(layout.begin(), layout.end());
    const auto accepted = [=] {
        // The local bag changes only now; a refused sort leaves it as it was.
        onQuery({.list = list});
        onSuccess();
    };
    Connection::request(proto::bag_sort{.list = list}, accepted, onFailure);
}

void remove(int bagIndex, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::bag_remove{.index = bagIndex}, onSuccess, onFailure);
}

std::vector<proto::bagUse> getRuneIndexArr(const std::vector<RuneUse>& itemUseMap) {
    std::map<int, std::int64_t> totals;
    for (const RuneUse& rune : itemUseMap) {
        // Uses of the same rune are added up first: 2 and 3 become one demand of 5. Handled apart,
        // both would start from the same smallest stack and could take more than it holds.
        if (rune.used > 0) totals[rune.base_id] += rune.used;
    }
    std::vector<proto::bagUse> uses;
    for (const auto& [item, total] : totals)
        std::ranges::copy(getRuneIndexArrOne(item, total), std::back_inserter(uses));
    return uses;
}

std::vector<proto::bagUse> getRuneIndexArrOne(int base_id, std::int64_t num) {
    std::vector<proto::bagUse> uses;
    for (const auto& stack : stacksOf(base_id)) {
        if (num <= 0) break;
        // For 5 out of stacks of 2 and 10, this takes 2 and then 3. If the stacks run out first,
        // the uses add up to less than was asked for.
        const std::int64_t taken = std::min(num, *stack->item_num);
        uses.push_back({.item_id = base_id, .bag_index = stack->bag_index, .num = taken});
        num -= taken;
    }
    return uses;
}

void saveBagItemInfo() {
    // Adds to what is already remembered; only clearBagItemInfo empties the snapshot.
    remember(DropType::EQUIP, InfoEquip::getIsnew());
    remember(DropType::SIGIL, InfoSigil::getIsnew());
    remember(DropType::CARD, InfoCard::getUnsaved());
    remember(DropType::ARTIFACT, InfoArtifact::getUnsaved());
}

std::optional<rewardInfo> getBagItemInfo(int type, std::int64_t id) {
    const auto found = snapshot.find({type, id});
    return found != snapshot.end() ? std::optional(found->second) : std::nullopt;
}

void clearBagItemInfo() {
    snapshot.clear();
}

}
