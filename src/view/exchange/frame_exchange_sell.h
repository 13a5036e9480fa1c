#pragma once

#include "base/ref.h"
#include "model/item/item_count.h"
#include "runtime/row.h"
#include "ui/ui_base.h"
#include "view/common/side_panel.h"

#include <optional>

class ClipOnMap;
class LIST_exchange_sell;
class LIST_exchange_sell_ready;

/// An item of the market that the player holds, as the sell screen's grid shows it.
struct SellableEntry {
    int exchangeID = 0;
    ItemCount info;
};

/// The player's own stall: the sell slots at the left, the items that can be listed at the right. An item goes into a
/// slot by a tap, which takes the first free one, or by dragging it onto a slot.
class FRAME_exchange_sell final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_exchange_sell() : SidePanel("frame_exchange_sell") {}

    /// Puts the entry into the slot, after the checks that the player is told of.
    void putInto(const SellableEntry& entry, std::optional<int> slot);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void refreshSlots();
    void refreshGrid();
    void onPick(const SellableEntry& entry, engine::Vec2 finger, engine::TouchPhase state);
    std::optional<int> slotUnder(engine::Vec2 finger) const;

    Ref<LIST_exchange_sell> slots_;
    Ref<LIST_exchange_sell_ready> grid_;
};

/// Sets how many of an item go into a slot, and shows what the listing will bring.
class FRAME_exchange_sell_confirm final : public UI_base {
public:
    /// `onComplete` gets the unit price sent, the one the server listed at, and the count.
    using OnListed = Callback<void(std::int64_t sent, std::int64_t listed, int count)>;
    static void open(const SellableEntry& entry, int slot, OnListed onComplete);

    FRAME_exchange_sell_confirm(const SellableEntry& entry, int slot, OnListed onComplete);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void setCount(int count);
    int percent() const;
    void confirm();
    void sell();

    SellableEntry entry_;
    Row row_;
    int slot_;
    OnListed onComplete_;
    int count_ = 0;
    int smallest_ = 0;
    int largest_ = 0;
};

/// Tells that the server listed at another unit price than the one sent.
class FRAME_exchange_price_change final : public UI_base {
public:
    static void open(int itemID, std::int64_t sent, std::int64_t listed, int count);

    FRAME_exchange_price_change(int itemID, std::int64_t sent, std::int64_t listed, int count)
        : UI_base("frame_exchange_price_change", BIG_TYPE::POP), itemID_(itemID), sent_(sent), listed_(listed),
          count_(count) {}

private:
    void initUI() override;

    int itemID_;
    std::int64_t sent_;
    std::int64_t listed_;
    int count_;
};
