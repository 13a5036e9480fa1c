#pragma once

#include "ui/ui_base.h"

/// Chooses the quality at which the tavern's automatic refresh stops. The choice is sent when it closes.
class FRAME_tavern_quality final : public UI_base {
public:
    static void open(Callback<void()> onClosed = {});

    FRAME_tavern_quality() : UI_base("frame_tavern_quality", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void choose(int quality);
    engine::Vec2 placeOf(int quality) const;

    int quality_ = 0;
};
