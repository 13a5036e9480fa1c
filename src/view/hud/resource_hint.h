#pragma once

#include "ui/ui_base.h"

/// The box that explains a resource: how it grows, and which buildings it upgrades. There is one at a time.
class ResourceHint final : public UI_base {
public:
    /// The box's right edge lies at `anchor`. It hangs below that point, or with `isBottom` stands above it.
    static void open(engine::Vec2 anchor, int itemID, bool isBottom = false);

    explicit ResourceHint(int itemID) : UI_base("pop_hint_resource", BIG_TYPE::BOTTOM), itemID_(itemID) {}

private:
    struct BuildingRow;

    void initUI() override;

    /// False if the item has no such lines.
    bool showGrowth();
    std::vector<BuildingRow> buildingRows() const;
    Ref<UILayout> addRow(const BuildingRow& row, double y);

    const int itemID_;
    double contentHeight_ = 0;
};
