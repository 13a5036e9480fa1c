#pragma once

#include "ui/ui_base.h"

/// What a run shows of its floor: the name, the mutation, the shrines and runes, and the top map.
class FloorStrip final : public UI_base {
public:
    FloorStrip() : UI_base("frame_dungeon_shrine", BIG_TYPE::TOP) {}

    /// Builds the row of guild buffs and shrines, which then keeps itself current.
    void initShrine();

private:
    void initUI() override;
    void showFloorName();
    void showMutation(double nameLeft);
    void initRune();
    void keepAtBottom(const std::string& tag);
    void updateTimeUsed();
    Ref<UILayout> addToBuffRow(const std::string& layout);
    void addUnionBuff(int buffID);
    void addShrineSlot(int position);
    void refreshShrine();

    std::vector<Ref<UILayout>> unionBuffSlots_;
    std::vector<Ref<UILayout>> shrineSlots_;
    std::pair<std::string, std::string> timeUsedShown_;
};
