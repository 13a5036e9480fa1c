#pragma once

#include "base/ref.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

class LIST_manual_monster;
class LIST_manual_monster_label;

/// The monster codex: one abyss terrain at a time, its entries by class, and its collection reward. Opening a terrain
/// marks its new entries as viewed.
class FRAME_manual_monster final : public UI_base {
public:
    static void open();

    FRAME_manual_monster() : UI_base("frame_manual_monster", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void refreshTabs();
    void refreshTerrain(bool keepOffset = false);
    void showReward(const Row& reward, int collected, int total);
    void onTab(int index);

    int selectedIndex_ = 1;
    Ref<LIST_manual_monster_label> tabs_;
    Ref<LIST_manual_monster> grid_;
};
