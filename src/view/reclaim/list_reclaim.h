#pragma once

#include "model/reclaim/info_reclaim.h"
#include "ui/list_of.h"

/// The lost things, each with its slot, its buy-back price and a buy button.
class LIST_reclaim final : public ListOf<InfoReclaim::Entry> {
public:
    explicit LIST_reclaim(const engine::Rect& box, int columns = 4)
        : ListOf(box, {.cell = "cell_reclaim", .extent = 195, .cols = columns, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const InfoReclaim::Entry& entry, int index) override;
};
