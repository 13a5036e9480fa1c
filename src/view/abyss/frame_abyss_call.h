#pragma once

#include "ui/ui_base.h"

class LIST_abyss_call;

/// The letters from the abyss that the player has received, newest first. Opening it marks them read; the marks it
/// shows stay as they were at opening.
class FRAME_abyss_call final : public UI_base {
public:
    static void open();

    FRAME_abyss_call();

private:
    void initUI() override;

    Ref<LIST_abyss_call> list_;
};
