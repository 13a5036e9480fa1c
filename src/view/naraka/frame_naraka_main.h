#pragma once

#include "ui/ui_base.h"

/// The bar of mode icons in the naraka boss stage's HUD: the chosen ones in colour, the others grey. A tap opens the
/// pop-up of the chosen modes.
class FRAME_naraka_main final : public UI_base {
public:
    FRAME_naraka_main() : UI_base("frame_naraka_main", BIG_TYPE::BOTTOM) {}

private:
    void initUI() override;
};
