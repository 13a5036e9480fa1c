#pragma once

#include "engine/node.h"
#include "model/item/item_count.h"
#include "view/hud/item_aim.h"

class BottomBar;
class DropSlot;
namespace InfoFishing {
struct Pond;
}

/// The row of slots on a run's bottom bar: the quick items, or at a pond the baits and tackle. A tap chooses what a
/// slot holds, and a drag aims it. Positions count from 1 at the left, and the row is filled from its right end.
/// Without `hasQuickItems` (the camp's bar) the row shows only at a pond.
class QuickSlots final : public engine::Node {
public:
    explicit QuickSlots(const Ref<BottomBar>& bar, bool hasQuickItems = true)
        : bar_(bar), hasQuickItems_(hasQuickItems) {}

    void refreshQuickSlots();
    /// 0 empties the slot. The row changes when the server has agreed.
    void setQuickSlot(int position, int baseID);
    std::optional<int> getQuickItemIndex(int itemID) const;

    /// The tutorial plays the gesture too; with `isGuideCast` a release always uses the item.
    void touchSlot(int position, engine::TouchPhase phase, engine::Vec2 point, bool isGuideCast = false);
    /// Drops the touch under way, and its aim.
    void cancelTouch();
    /// The row has come in as a fight ended, where the fight's HUD `gone` had its buttons. A finger that reached for
    /// one of them lands a moment late, on a slot that it never saw: for a while a press there aims no item.
    void holdDrags(const Ref<engine::Node>& gone);

    /// The members "quickSlots[1]" ... of the bar; the boxes in use are "itemSlots[1]" ... as well.
    std::vector<Ref<DropSlot>> quickSlots;
    int quickStartIndex = 1;
    Ref<ItemAim> aim;

private:
    struct TouchData {
        engine::Vec2 start;
        bool isTap = true;
    };

    void setUp() override;
    Ref<DropSlot> addSlot(const std::string& flagTag, int position);
    void showItems(const std::vector<ItemCount>& items);
    void showTackle(const std::optional<InfoFishing::Pond>& pond);
    void showPondState(const InfoFishing::Pond& pond);
    ItemAim::Held heldAt(int position) const;
    void slide(int position, engine::Vec2 point);
    void chooseItem(int position);
    bool holdsDragAt(engine::Vec2 point) const;

    Weak<BottomBar> bar_;
    bool hasQuickItems_ = true;
    Ref<DropSlot> rodSlot_;
    Ref<DropSlot> fishnetSlot_;
    bool isAtPond_ = false;
    std::optional<TouchData> touchData_;
    Weak<engine::Node> dragsHeldFor_;
    double dragsHeldUntil_ = 0;
};
