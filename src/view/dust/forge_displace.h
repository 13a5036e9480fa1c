#pragma once

#include "view/dust/forge_common.h"

#include <array>

/// Exchanges a chosen dust attribute of one piece with a chosen one of another. Nothing in the game opens it.
class FRAME_dust_displace final : public DustForgeScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_dust_displace() : DustForgeScreen("frame_dust_displace", "FRAME_dust_displace") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void choose(int slot);
    void refreshSlot(int slot, bool selectFirst);
    void refreshCost();
    void displace();

    std::array<EquipRef, 2> pieces_;
    std::array<Ref<LIST_dust_attr>, 2> lists_;
};

/// The developer's editor of a piece's dust attributes.
class FRAME_dust_gm final : public DustForgeScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_dust_gm() : DustForgeScreen("frame_dust_gm", "FRAME_dust_gm") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void choose();
    void fillRows();
    /// Row n's sheet-pick button: a "dust_attr" row chosen in the developer's picker fills its id box and label.
    void pickAttr(int n);
    void save();

    EquipRef piece_;
    Ref<LIST_dust_attr> list_;
};
