#pragma once

#include "model/equip/equip_ref.h"
#include "ui/ui_base.h"

/// The preview of a piece that the player does not own yet.
class FRAME_suit_detail final : public UI_base {
public:
    static void open(const EquipRef& equipInfo);

    explicit FRAME_suit_detail(const EquipRef& equipInfo);

private:
    void initUI() override;

    const EquipRef equipInfo_;
};
