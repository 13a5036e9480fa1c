#pragma once

#include "base/ref.h"
#include "ui/ui_base.h"

class LIST_naraka_mode;
class LIST_naraka_reward;
class Npc;

/// The gate of a naraka prepare stage: the modes are chosen here, the rewards of their points are shown, and the boss
/// stage is entered with them.
class FRAME_naraka_gate final : public UI_base {
public:
    static void open(const Ref<Npc>& gate);

    explicit FRAME_naraka_gate(Ref<Npc> gate) : UI_base("frame_naraka_gate", BIG_TYPE::POP), gate_(std::move(gate)) {}

    void onOpen();
    void onClose();

private:
    void initUI() override;
    void refreshRewards();
    void enter();

    Ref<Npc> gate_;
    Ref<LIST_naraka_mode> modes_;
    Ref<LIST_naraka_reward> rewards_;
    bool entering_ = false;
};

/// The boss stage's pop-up of the chosen modes, from which the challenge starts again.
class FRAME_naraka_boss final : public UI_base {
public:
    static void open();

    FRAME_naraka_boss() : UI_base("frame_naraka_boss", BIG_TYPE::POP) {}

    void onOpen();
    void onClose();

private:
    void initUI() override;
};
