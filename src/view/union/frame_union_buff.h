#pragma once

#include "model/union/info_union.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class CostList;

/// The guild's buff groups, each in a slot with its name and the level studied.
class LIST_union_buff final : public ListOf<InfoUnion::BuffGroup> {
public:
    explicit LIST_union_buff(const engine::Rect& box, int cols = 3);

private:
    void onCellInit(UILayout& ui, const Item& group, int index) override;
    void onCellSelected(UILayout& ui, const Item& group, bool selected, bool isInit) override;
};

/// The buff hall's studies: every group with its level, what the next level does, and what it costs the guild. The
/// selection stays at its place in the grid, not with its group, when the grid is sorted anew.
class FRAME_union_buff final : public SidePanel {
public:
    /// Opens once the guild's buffs have been fetched; a failed fetch opens nothing.
    static void open(const Ref<ClipOnMap>& character);

    FRAME_union_buff() : SidePanel("frame_union_buff") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    Framing framing() const override { return {.aim = -128}; }

    const InfoUnion::BuffGroup& selected() const;
    void showGrid();
    void showDescription();
    void showCostAndButtons();
    void study();
    void explainDisabled();

    Ref<LIST_union_buff> list_;
    Ref<CostList> cost_;
    int position_ = 1;
    std::optional<double> lastStudy_;
};

/// One buff row: its slot, name and description.
class FRAME_union_buff_detail final : public UI_base {
public:
    static void open(int buffID);

    explicit FRAME_union_buff_detail(int buffID) : UI_base("frame_union_buff_detail", BIG_TYPE::POP), id_(buffID) {}

private:
    void initUI() override;

    const int id_;
};
