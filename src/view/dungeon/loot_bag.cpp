/*
 * Arranges loot against a copy of the bag. Each piece or stack sits either in slots_, where a free
 * slot is an entry of type NONE, or in ready_, which holds no empty entries between calls. The
 * constructor fills ready_ from the loot, the arranging methods shift entries between the two
 * lists, and layout() turns the outcome into records for the server. New pieces have no record id,
 * so lootIndex_ knows them by the address of their record; a shift has to pass that record on
 * rather than build a new one.
 */
#include "view/dungeon/loot_bag.h"

#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/vars/info_vars.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/bag/bag_arrangement.h"

namespace {

// The key for lootIndex_. It is the address of the record and not of the entry, because entries
// change place whenever a list is sorted or a piece moves.
const void* addressOf(const rewardInfo& piece) {
    if (piece.type == DropType::SIGIL) return piece.record<proto::sigilInfo>().get();
    if (piece.type == DropType::CARD) return piece.record<proto::cardInfo>().get();
    return piece.equip().get();
}

int qualityOf(const rewardInfo& piece) {
    switch (piece.type) {
    case DropType::EQUIP: return InfoEquip::getQuality(*piece.equip());
    case DropType::CARD: return InfoCard::getQuality(*piece.record<proto::cardInfo>());
    case DropType::SIGIL: return piece.record<proto::sigilInfo>()->quality;
    default: return 0;
    }
}

bool areSameItem(const rewardInfo& a, const rewardInfo& b) {
    return a.type == DropType::ITEM && b.type == DropType::ITEM && a.baseId() == b.baseId();
}

rewardInfo emptyStackOf(const rewardInfo& item) {
    return {DropType::ITEM, ItemCount{item.baseId(), 0}};
}

template <class Piece>
const char* refusalOf(const Piece& piece, const char* whenBound) {
    // The lock is tested first, so a piece both locked and bound gives the lock as the reason.
    // Being bound counts only while the variable nodrop_saved is 1.
    if (piece.locked == 1) return "物品已锁定，无法丢弃";
    return piece.saved == 1 && InfoVars::get("nodrop_saved") == 1 ? whenBound : nullptr;
}

}

LootBag::LootBag(std::vector<rewardInfo> slots, const proto::eventLoot& loot) : slots_(std::move(slots)) {
    offer(DropType::EQUIP, *loot.drop_equips);
    offer(DropType::CARD, *loot.drop_cards);
    offer(DropType::SIGIL, *loot.drop_sigils);
    for (const proto::droppedItem& item : loot.drop_items)
        ready_.push_back({DropType::ITEM, ItemCount{toInteger(item.base_id), item.num}});
}

template <class Record>
void LootBag::offer(int type, const std::vector<Record>& pieces) {
    for (int index = 0; const Record& piece : pieces) {
        ready_.push_back({type, make<const Record>(piece)});
        // Counts from 1 and starts anew for each list: the second card gets 2, however many equips
        // came before it.
        lootIndex_[addressOf(ready_.back())] = ++index;
    }
}

const char* LootBag::refusalToDrop(const rewardInfo& content) {
    switch (content.type) {
    case DropType::CARD: return "无法丢弃卡片";
    case DropType::ARTIFACT: return "无法丢弃饰物";
    case DropType::EQUIP: return refusalOf(*content.equip(), "无法丢弃已绑定装备");
    case DropType::SIGIL: return refusalOf(*content.record<proto::sigilInfo>(), "无法丢弃已绑定魔纹");
    default: return nullptr;
    }
}

bool LootBag::canDrop(const rewardInfo& content, bool shouldTell) {
    const char* refusal = refusalToDrop(content);
    if (refusal && shouldTell) Alert::open(getSrcText(refusal));
    return !refusal;
}

bool LootBag::addBagTo(int position, int slot) {
    rewardInfo& target = checkedAt(slots_, slot - 1);
    rewardInfo& entry = checkedAt(ready_, position - 1);
    // An empty slot passes, since type NONE has no refusal.
    if (!canDrop(target, true)) return false;

    rewardInfo displaced;
    if (entry.type != DropType::ITEM) {
        displaced = std::exchange(target, std::exchange(entry, {}));
    } else {
        // Another content makes way for a stack of zero, which the top-up then fills. With the
        // same item nothing is displaced, and what does not fit stays in the ready entry.
        if (!areSameItem(entry, target)) displaced = std::exchange(target, emptyStackOf(entry));
        if (!BagArrangement::topUp(entry, target)) return false;
    }
    // The emptied entry goes before the displaced one comes, so the sort in addReadyList meets no
    // empty entries. After this call the reference `entry` must not be used.
    dropUsedUp();
    addReadyList(displaced);
    return true;
}

bool LootBag::pickToBag(int position) {
    if (const auto slot = freeSlot()) return addBagTo(position, *slot);
    Alert::open(getSrcText("背包已满"));
    return false;
}

void LootBag::removeBagAt(int slot) {
    addReadyList(std::exchange(checkedAt(slots_, slot - 1), {}));
}

void LootBag::putBagTo(int from, int to) {
    rewardInfo& source = checkedAt(slots_, from - 1);
    rewardInfo& target = checkedAt(slots_, to - 1);
    // Without this, a stack dropped on its own slot would be topped up from itself.
    if (from == to) return;
    if (areSameItem(source, target)) {
        BagArrangement::topUp(source, target);
    } else {
        std::swap(source, target);
    }
}

void LootBag::getAll() {
    for (const int type : {DropType::EQUIP, DropType::CARD, DropType::SIGIL, DropType::ARTIFACT}) takePieces(type);
    for (rewardInfo& entry : ready_) {
        if (entry.type == DropType::ITEM) takeItems(entry);
    }
    // Erasing waits until the end, because takePieces keeps pointers into ready_ and the loop
    // above iterates over it.
    dropUsedUp();
}

void LootBag::autoSort() {
    InfoBag::Layout described;
    for (int index = 1; index <= std::ssize(slots_); ++index) {
        const rewardInfo& content = slots_[index - 1];
        if (content.type == DropType::NONE) continue;
        described.push_back(BagArrangement::slotOf(content, index));
    }
    const auto sorted = InfoBag::autoSort(described);
    // Without a result the slots stay as they are; they are cleared only once the new order is
    // known.
    if (!sorted) return;
    std::ranges::fill(slots_, rewardInfo());
    for (const InfoBag::LayoutSlot& slot : *sorted) {
        // A slot that carries its own info is rebuilt from it; one without is looked up through
        // InfoBag by its description.
        const bool isNew = !std::holds_alternative<std::monostate>(slot.info);
        checkedAt(slots_, slot.bag_index - 1) =
            isNew ? rewardInfo{toInteger(slot.type), slot.info} : InfoBag::getEntry(slot);
    }
}

std::vector<proto::lootSlot> LootBag::layout() const {
    std::vector<proto::lootSlot> occupied;
    for (int index = 1; index <= std::ssize(slots_); ++index) {
        const rewardInfo& content = slots_[index - 1];
        if (content.type == DropType::NONE) continue;
        proto::lootSlot slot{BagArrangement::slotOf(content, index)};
        // A piece with record id 0 came from the loot and is named by its place there: the second
        // card of the loot, put in slot 5, is sent as slot 5 with new_card_index 2. An artifact
        // without an id has no such index and is left out.
        if (content.type != DropType::ITEM && content.recordId() == 0) {
            if (content.type == DropType::ARTIFACT) continue;
            auto& place = content.type == DropType::EQUIP  ? slot.new_equip_index
                          : content.type == DropType::CARD ? slot.new_card_index
                                                           : slot.new_sigil_index;
            place = lootIndex_.at(addressOf(content));
        }
        occupied.push_back(slot);
    }
    return occupied;
}

void LootBag::addReadyList(const rewardInfo& content) {
    if (content.type == DropType::NONE) return;
    for (rewardInfo& entry : ready_) {
        if (!areSameItem(entry, content)) continue;
        // Stacks merge here with no upper limit, and the order stays as it was, so no sort is
        // needed.
        std::get<ItemCount>(entry.info).num += content.item().num;
        return;
    }
    ready_.push_back(content);
    // Sorts the whole list by base id, equal ids keeping their order. Positions in ready_ that a
    // caller noted earlier may no longer hold.
    std::ranges::stable_sort(ready_, {}, &rewardInfo::baseId);
}

std::optional<int> LootBag::freeSlot() const {
    const auto found = std::ranges::find(slots_, DropType::NONE, &rewardInfo::type);
    return found == slots_.end() ? std::nullopt : std::optional<int>(found - slots_.begin() + 1);
}

void LootBag::takePieces(int type) {
    std::vector<rewardInfo*> pieces;
    for (rewardInfo& entry : ready_) {
        if (entry.type == type) pieces.push_back(&entry);
    }
    // Highest quality first, ties in list order. With qualities 2, 5 and 3 and two free slots, 5
    // and 3 go in and 2 stays ready.
    std::ranges::stable_sort(pieces, std::greater(), [](const rewardInfo* piece) { return qualityOf(*piece); });
    for (rewardInfo* piece : pieces) {
        if (const auto slot = freeSlot()) slots_[*slot - 1] = std::exchange(*piece, {});
    }
}

// Existing stacks are filled before free slots are opened. If a stack took 20, then 50 of an item
// beside a stack of 15 would add 5 there and open stacks of 20, 20 and 5. The loop relies on topUp
// turning a used-up entry into type NONE.
void LootBag::takeItems(rewardInfo& entry) {
    for (rewardInfo& stack : slots_) {
        if (areSameItem(entry, stack)) BagArrangement::topUp(entry, stack);
    }
    for (auto slot = freeSlot(); slot && entry.type == DropType::ITEM; slot = freeSlot()) {
        slots_[*slot - 1] = emptyStackOf(entry);
        BagArrangement::topUp(entry, slots_[*slot - 1]);
    }
}

void LootBag::dropUsedUp() {
    std::erase_if(ready_, [](const rewardInfo& entry) { return entry.type == DropType::NONE; });
}
