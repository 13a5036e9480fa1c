#pragma once

#include "model/equip/info_equip.h"
#include "view/forge/anvil_screen.h"

class CostList;

/// Rerolls those of the target's affixes that the player has not locked.
class FRAME_equip_reform final : public AnvilScreen {
public:
    static void open(const Ref<Unit>& npc);

    explicit FRAME_equip_reform(Ref<Unit> npc);

private:
    void initUI() override;
    void refreshList() override;
    void refreshPanel() override;
    void onLanded() override { affixes_->setUnselectedMulti(); }
    void onDragEnded() override { affixes_->setUnselectedMulti(); }

    void toggleLock(int index);
    void showCost();
    void reform();

    /// The locked ones are its selection.
    Ref<ListOf<InfoEquip::AffixLine>> affixes_;
    Ref<CostList> cost_;
};
