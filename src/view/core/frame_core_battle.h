#pragma once

#include "ui/ui_base.h"

#include <optional>

/// The strip of a core trial run above the battle HUD: the wave, its time, the boons picked, and the way out.
class FRAME_core_battle final : public UI_base {
public:
    FRAME_core_battle() : UI_base("frame_core_battle", BIG_TYPE::TOP) {}

private:
    void initUI() override;
    void update();

    std::optional<int> shownWave_;
    std::optional<int> shownSecond_;
};

/// The boons picked in this run, in pick order; a tap tells what one does.
class FRAME_core_buffs final : public UI_base {
public:
    static void open();

    FRAME_core_buffs() : UI_base("frame_core_buffs", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void subscribe() override;
};
