/*
 * Edits a local copy of the bag and sends it late: a move changes the copy, marks it dirty and
 * restarts a frame timer, and the save that follows builds a layout and hands it to InfoBag::sort.
 * The lock is held from building a layout until a reply callback runs, and a timer that fires
 * meanwhile only rearms itself. The callbacks hold a reference to the arrangement, so it outlives
 * a pending reply.
 */
#include "view/bag/bag_arrangement.h"

#include "engine/node.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"

#include <algorithm>

namespace {

constexpr int kSaveDelayFrames = 60;

}

InfoBag::LayoutSlot BagArrangement::slotOf(const rewardInfo& entry, int index) {
    InfoBag::LayoutSlot slot{{.bag_index = index, .type = entry.type}};
    // A piece with record id 0 has no id to be named by, so the slot carries its whole info. Items
    // are exempt, as they go by base id and count.
    if (entry.type != DropType::ITEM && entry.recordId() == 0) {
        slot.info = entry.info;
        return slot;
    }
    switch (entry.type) {
    case DropType::EQUIP: slot.equip_id = entry.recordId(); break;
    case DropType::CARD: slot.card_id = entry.recordId(); break;
    case DropType::SIGIL: slot.sigil_id = entry.recordId(); break;
    case DropType::ARTIFACT: slot.artifact_id = entry.recordId(); break;
    default: slot.item_id = entry.item().base_id; slot.item_num = entry.item().num;
    }
    return slot;
}

bool BagArrangement::topUp(rewardInfo& source, rewardInfo& target) {
    auto& from = std::get<ItemCount>(source.info);
    auto& to = std::get<ItemCount>(target.info);
    const std::int64_t stackSize = std::max(1, CsvParser::getCsvData("item", to.base_id).integer("bag_stack"));
    // With a stack size of 20, a target of 15 and a source of 8, 5 move and 3 stay. A full target
    // gives 0 or less, and nothing changes.
    const std::int64_t moved = std::min(stackSize - to.num, from.num);
    if (moved <= 0) return false;
    to.num += moved;
    from.num -= moved;
    if (from.num == 0) source = {.bagIndex = source.bagIndex};
    return true;
}

BagArrangement::BagArrangement(const Ref<engine::Node>& screen, Callback<void()> onReload, bool showLocked)
    : screen_(screen), onReload_(std::move(onReload)), showLocked_(showLocked) {}

void BagArrangement::reload() {
    bagItems_ = InfoBag::getList(showLocked_);
    if (screen_ && !screen_->isCleanedUp()) onReload_();
}

void BagArrangement::putBagTo(int fromIndex, int toIndex) {
    rewardInfo& source = checkedAt(bagItems_, fromIndex - 1);
    rewardInfo& target = checkedAt(bagItems_, toIndex - 1);
    if (source.type == DropType::ITEM && target.type == DropType::ITEM && source.baseId() == target.baseId()) {
        if (!topUp(source, target)) return;
    } else {
        std::swap(source, target);
        // The first swap carried the indices along with the entries; this one puts them back, so
        // that bagIndex keeps naming the place.
        std::swap(source.bagIndex, target.bagIndex);
    }
    markDirty();
}

void BagArrangement::markDirty() {
    dirty_ = true;
    Looper::clearTimeout(dirtyTimer_);
    const auto save = [self = refOf(this)] {
        if (!self->sortLock_) return self->callSort();
        if (self->dirty_) self->markDirty();
    };
    dirtyTimer_ = Looper::setTimeout(save, kSaveDelayFrames, screen_.lock().get());
}

InfoBag::Layout BagArrangement::beginSort() {
    Looper::clearTimeout(dirtyTimer_);
    dirty_ = false;
    sortLock_ = true;
    InfoBag::Layout layout;
    for (int index = 1; index <= std::min<int>(InfoBag::getAmount(), bagItems_.size()); ++index) {
        if (bagItems_[index - 1].type != DropType::NONE) layout.push_back(slotOf(bagItems_[index - 1], index));
    }
    return layout;
}

void BagArrangement::callSort(Callback<void()> onComplete) {
    const auto answered = [self = refOf(this), onComplete] {
        self->sortLock_ = false;
        onComplete();
    };
    InfoBag::sort(beginSort(), answered, answered);
}

void BagArrangement::tidy() {
    // Read before beginSort, which clears the flag.
    const bool hadChanges = dirty_;
    const auto tidied = InfoBag::autoSort(beginSort());
    if (!tidied) {
        sortLock_ = false;
        if (hadChanges) callSort(); // the player has made the tidy order by hand, and the server has yet to hear of it
        return;
    }
    const auto accepted = [self = refOf(this)] {
        // A change made while the reply was pending lives only in the copy, and a reload would
        // wipe it out.
        if (!self->dirty_) self->reload();
        self->sortLock_ = false;
    };
    InfoBag::sort(*tidied, accepted, [self = refOf(this)] { self->sortLock_ = false; });
}

void BagArrangement::ifDirty(Callback<void()> onComplete) {
    dirty_ ? callSort(std::move(onComplete)) : onComplete();
}
