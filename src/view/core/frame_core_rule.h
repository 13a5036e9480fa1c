#pragma once

#include "ui/ui_base.h"

/// The rules of the core trial, and its weekly rewards by level.
class FRAME_core_rule final : public UI_base {
public:
    static void open();

    FRAME_core_rule() : UI_base("frame_core_rule", BIG_TYPE::POP) {}

private:
    void initUI() override;
};
