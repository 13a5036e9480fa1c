#pragma once

#include "model/bag/info_bag.h"
#include "proto/dungeon.h"

/// A copy of the bag beside a chest's loot, for the player to arrange. Slots and positions count from 1.
class LootBag final : public Object {
public:
    /// `slots` has an entry for each slot, the empty ones included.
    LootBag(std::vector<rewardInfo> slots, const proto::eventLoot& loot);

    const std::vector<rewardInfo>& slots() const { return slots_; }
    /// What is not in the bag.
    const std::vector<rewardInfo>& ready() const { return ready_; }

    /// Why that may not be taken out of the bag, as a source text; null if it may.
    static const char* refusalToDrop(const rewardInfo& content);
    /// With `shouldTell` a toast gives the reason why not.
    static bool canDrop(const rewardInfo& content, bool shouldTell = false);

    /// Puts a ready entry into the slot, whose content makes way. Returns whether anything moved.
    bool addBagTo(int position, int slot);
    /// Into the first free slot; a toast if there is none.
    bool pickToBag(int position);
    void removeBagAt(int slot);
    /// Tops up a stack of the same item, or else swaps the two slots.
    void putBagTo(int from, int to);
    /// The best pieces first, then the items, as far as there is room.
    void getAll();
    void autoSort();

    /// The occupied slots, as the server takes them.
    std::vector<proto::lootSlot> layout() const;

private:
    template <class Record>
    void offer(int type, const std::vector<Record>& pieces);
    void addReadyList(const rewardInfo& content);
    std::optional<int> freeSlot() const;
    void takePieces(int type);
    void takeItems(rewardInfo& entry);
    void dropUsedUp();

    std::vector<rewardInfo> slots_;
    std::vector<rewardInfo> ready_;
    /// For each new piece, its place in its list of the loot.
    std::map<const void*, int> lootIndex_;
};
