#pragma once

#include "base/ref.h"
#include "model/bag/info_bag.h"
#include "runtime/frame_looper.h"

namespace engine {
class Node;
}

/// A screen's own copy of the carried bag, which the player rearranges. A run of changes is sent as one sort, a second
/// after the last.
class BagArrangement final : public Object {
public:
    /// `onReload` runs whenever the copy has been taken from the bag anew. Saves that are due end with `screen`.
    BagArrangement(const Ref<engine::Node>& screen, Callback<void()> onReload, bool showLocked = false);

    /// The slot of a layout that holds the entry.
    static InfoBag::LayoutSlot slotOf(const rewardInfo& entry, int index);
    /// Moves as much of an item as the target's stack takes; a source that is used up becomes empty. Returns whether
    /// anything moved.
    static bool topUp(rewardInfo& source, rewardInfo& target);

    /// One for each slot, the empty ones included.
    const std::vector<rewardInfo>& entries() const { return bagItems_; }
    void reload();

    /// Tops up a stack of the same item, or else swaps the two slots, counted from 1.
    void putBagTo(int fromIndex, int toIndex);
    /// Sends the tidy order, unless the bag is in it already.
    void tidy();
    /// Sends what has not been sent. `onComplete` runs after the reply, whatever it says; at once if there was nothing.
    void ifDirty(Callback<void()> onComplete = {});

private:
    void markDirty();
    /// Counts the copy as sent, and returns its layout.
    InfoBag::Layout beginSort();
    void callSort(Callback<void()> onComplete = {});

    Weak<engine::Node> screen_;
    Callback<void()> onReload_;
    /// The slots that can still be bought are listed, too.
    const bool showLocked_;
    std::vector<rewardInfo> bagItems_;
    bool dirty_ = false;
    bool sortLock_ = false;
    TimeoutId dirtyTimer_;
};
