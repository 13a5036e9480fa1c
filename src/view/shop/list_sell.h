#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"

/// A grid of things to sell, with a check mark on each while several can be selected.
class LIST_sell final : public ListOf<rewardInfo> {
public:
    explicit LIST_sell(const engine::Rect& box, int columns = 5)
        : ListOf(box, {.cell = "cell_sell", .extent = 100, .cols = columns, .topSpace = 5, .bottomSpace = 5}) {}

    /// The screen does the selecting. Set it before the items.
    void setChecking(bool isChecking);

private:
    void onCellInit(UILayout& ui, const rewardInfo& entry, int index) override;
    void onCellSelected(UILayout& ui, const rewardInfo& entry, bool selected, bool isInit) override;

    bool isChecking_ = false;
};
