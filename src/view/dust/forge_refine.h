#pragma once

#include "proto/equip.h"
#include "view/dust/forge_common.h"

class LIST_equip_attr;

/// Re-rolls the seeds of a piece's main and special values as a preview, which the player keeps or drops.
class FRAME_dust_refine final : public DustForgeScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_dust_refine() : DustForgeScreen("frame_dust_refine", "FRAME_dust_refine") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void choose();
    void refine();
    void save();
    void keep();
    bool hasRise() const { return preview_ && rise_; }

    EquipRef piece_;
    std::optional<proto::equip_dust_refine_preview::Reply> preview_;
    bool rise_ = false;
    bool busy_ = false;
    Ref<LIST_equip_attr> now_;
    Ref<LIST_equip_attr> next_;
    Ref<LIST_equip_attr> range_;
};
