#pragma once

#include "ui/ui_base.h"

/// Explains the furnace's rate, as it is when the pop-up opens.
class FRAME_furnace_detail final : public UI_base {
public:
    static void open();

    FRAME_furnace_detail() : UI_base("frame_furnace_detail", BIG_TYPE::POP) {}

private:
    void initUI() override;
};
