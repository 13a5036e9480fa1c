#pragma once

#include "view/dust/forge_common.h"

#include <set>

/// Re-rolls the dust attributes of a piece, leaving the locked ones. The price grows with the remakes of the period
/// and with the locks.
class FRAME_dust_remake final : public DustForgeScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_dust_remake() : DustForgeScreen("frame_dust_remake", "FRAME_dust_remake") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void choose();
    void toggle(int index);
    void refreshCost();
    void countDown();
    void showReset();
    void remake();

    EquipRef piece_;
    std::set<int> locked_;
    int attrCount_ = 0;
    Ref<ListOf<struct DustRemakeItem>> list_;
    std::optional<double> resetAt_;
};
