#pragma once

#include "view/quest/errand_screen.h"

/// The board's quest that is being played.
class FRAME_quest final : public ErrandScreen {
public:
    static void open();

    FRAME_quest() : ErrandScreen("frame_quest") {}

private:
    void initUI() override;
};
