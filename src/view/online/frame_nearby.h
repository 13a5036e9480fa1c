#pragma once

#include "ui/ui_base.h"

class LIST_nearby;

/// The other players shown on the map, highest abyss level first. A tap asks for that player's team.
class FRAME_nearby : public UI_base {
public:
    static void open();

    FRAME_nearby();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Ref<LIST_nearby> list_;
};
