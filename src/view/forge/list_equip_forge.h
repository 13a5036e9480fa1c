#pragma once

#include "view/equip/owner_rows.h"

/// The forge's grid of pieces and enhance stones. Pieces can be lifted out.
class LIST_equip_forge final : public LIST_equip_select {
public:
    using StoneUse = Callback<std::int64_t(int stoneID)>;
    using UpFunc = Callback<bool(const rewardInfo& entry, int index)>;

    explicit LIST_equip_forge(const engine::Rect& box, int columns = 5)
        : LIST_equip_select(box, columns, "cell_equip_forge") {}

    /// Tells how many of a stone are in use.
    void setStoneUse(StoneUse stoneUse) { stoneUse_ = std::move(stoneUse); }
    /// Tells which entries get the "up" marker.
    void setUpFunc(UpFunc isUp) { isUp_ = std::move(isUp); }
    /// On, pieces have check boxes, which the screen ticks, and none can be lifted.
    void setChoosingMaterials(bool on);

private:
    void onCellInit(UILayout& ui, const OwnerCell& cell, int index) override;
    void onCellSelected(UILayout& ui, const OwnerCell& cell, bool selected, bool isInit) override;
    bool checkPickable(UILayout& ui, const OwnerCell& cell, engine::Vec2 point) override;
    Ref<engine::Node> getPickNode(UILayout& ui) override;

    StoneUse stoneUse_;
    UpFunc isUp_;
    bool isChoosingMaterials_ = false;
};
