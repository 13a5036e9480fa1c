#pragma once

#include "ui/ui_base.h"

/// The diamond shop: the diamond packs, and the two cards beside them.
class FRAME_rmb_shop final : public UI_base {
public:
    static void open();

    FRAME_rmb_shop();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
};
