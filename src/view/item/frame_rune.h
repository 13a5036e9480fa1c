#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

class LIST_bag;

/// The rune slots, as item ids; 0 is an empty one.
class LIST_rune : public ListOf<int> {
public:
    explicit LIST_rune(const engine::Rect& box);

    /// Shows the runes that are carried now.
    void refresh();

protected:
    LIST_rune(const engine::Rect& box, std::string cell, double extent, std::string slotLayout);

private:
    void onCellInit(UILayout& ui, const int& rune, int index) override;

    std::string slotLayout_;
};

/// The strip of the map's HUD. It keeps itself current, and a tap on it opens `FRAME_rune`.
class LIST_rune_small final : public LIST_rune {
public:
    explicit LIST_rune_small(const engine::Rect& box);

private:
    void setUp() override;
};

/// Lets the player drag the bag's runes onto the four slots that a run takes along.
class FRAME_rune final : public UI_base {
public:
    static void open();

    FRAME_rune() : UI_base("frame_rune", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onPick(const ListOf<rewardInfo>::Event& pick);

    Ref<LIST_bag> spares_;
    Ref<LIST_rune> slots_;
};
