#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

/// The bands of the guild boss month's ranking rewards, in id order: the ranks and their first five rewards.
class LIST_union_pve_hint final : public ListOf<Row> {
public:
    explicit LIST_union_pve_hint(const engine::Rect& box);

    /// Shows the detail of the reward whose slot the tap fell on.
    void tapCell(const Event& tap) const;

private:
    void onCellInit(UILayout& ui, const Item& band, int index) override;
};

/// The rules of the guild boss month and its ranking rewards.
class FRAME_union_pve_hint final : public UI_base {
public:
    static void open();

    FRAME_union_pve_hint() : UI_base("frame_union_pve_hint", BIG_TYPE::POP) {}

private:
    void initUI() override;
};
