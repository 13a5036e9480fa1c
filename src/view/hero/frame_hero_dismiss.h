#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

/// A plain grid of what a dismissal or a sale gives back.
class LIST_hero_dismiss final : public ListOf<rewardInfo> {
public:
    explicit LIST_hero_dismiss(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& entry, int index) override;
};

/// Shows all that comes back when a hero is dismissed, and asks for confirmation. It sends nothing itself.
class FRAME_hero_dismiss final : public UI_base {
public:
    /// The pop-up is gone by the time `onConfirm` runs.
    static void open(const HeroRef& heroInfo, Callback<void()> onConfirm);

    FRAME_hero_dismiss(HeroRef heroInfo, Callback<void()> onConfirm);

private:
    void initUI() override;

    HeroRef heroInfo_;
    Callback<void()> onConfirm_;
};
