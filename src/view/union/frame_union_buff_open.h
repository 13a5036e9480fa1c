#pragma once

#include "model/union/info_union.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class CostList;
class LIST_union_buff;

/// The groups that run now, each counting down the time it has left. A countdown that ends asks `onEnded`.
class LIST_union_buff_open final : public ListOf<InfoUnion::BuffGroup> {
public:
    LIST_union_buff_open(const engine::Rect& box, Callback<void()> onEnded);

private:
    void onCellInit(UILayout& ui, const Item& group, int index) override;
    void onCellRemove(UILayout& ui, const Item& group, int index) override;

    Callback<void()> onEnded_;
};

/// Switches a studied buff group on for a while, at the guild's cost, as far as the buff hall's level lets groups run
/// at once. Its grid holds the groups studied when it opened.
class FRAME_union_buff_open final : public SidePanel {
public:
    /// Opens once the guild's buffs have been fetched; a failed fetch opens nothing.
    static void open(const Ref<ClipOnMap>& character);

    FRAME_union_buff_open() : SidePanel("frame_union_buff_open") {}

    /// One redraw on the next frame, however often it is asked for before then.
    void delayRefresh();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    Framing framing() const override { return {.aim = -64}; }

    /// The selected group as it stands now.
    std::optional<InfoUnion::BuffGroup> selected() const;
    void widen();
    void showSelected(int running, int most);
    void switchOn();
    void explainDisabled();

    Ref<LIST_union_buff> list_;
    Ref<LIST_union_buff_open> openList_;
    Ref<CostList> cost_;
    /// In the grid, which holds the same groups for as long as the screen is open.
    int position_ = 1;
    std::optional<double> lastSwitch_;
};
