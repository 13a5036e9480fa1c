#pragma once

#include "model/online/online_camp.h"
#include "ui/list_of.h"

/// The players' shares of the damage in a stage that several play.
class LIST_dps final : public ListOf<DpsEntry> {
public:
    explicit LIST_dps(const engine::Rect& box) : ListOf(box, {.cell = "cell_dps", .extent = 40, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const DpsEntry& entry, int index) override;
};
