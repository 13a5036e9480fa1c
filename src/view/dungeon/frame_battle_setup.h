#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

/// A run's battle settings: who casts by itself or starts in which form, the speed-up and auto-pick.
class FRAME_battle_setup final : public UI_base {
public:
    static void open();

    FRAME_battle_setup() : UI_base("frame_battle_setup", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void initPosition(int pos, const HeroRef& hero);
    void showSkill(int pos, const HeroRef& hero);
    void toggle(int pos, const HeroRef& hero);
    void initSpeedup();
    void showSpeedup();
};
