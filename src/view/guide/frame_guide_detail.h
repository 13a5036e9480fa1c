#pragma once

#include "ui/ui_base.h"

/// A pop-up with the detail text of every tutorial step that has one.
class FRAME_guide_detail final : public UI_base {
public:
    static void open();

    FRAME_guide_detail() : UI_base("frame_guide_detail", BIG_TYPE::POP) {}

private:
    void initUI() override;
};
