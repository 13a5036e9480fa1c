#pragma once

#include "ui/ui_base.h"

/// What a festival brings: its name over its description, which the festival's host offers.
class FRAME_festival_preview final : public UI_base {
public:
    static void open(int festivalID);

    explicit FRAME_festival_preview(int festivalID)
        : UI_base("frame_festival_preview", BIG_TYPE::POP), festivalID_(festivalID) {}

private:
    void initUI() override;

    int festivalID_;
};
