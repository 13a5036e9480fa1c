#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// Told once a better seed has been planted: the crop, and the produce per hour before and now.
class POP_farm_seed final : public UI_base {
public:
    /// `seedRow` is the planted row of "farm_seed"; `oldRate` is 0 when nothing was planted before.
    static void open(const Row& seedRow, int oldRate, int newRate, Callback<void()> onClose = {});

    POP_farm_seed(Row seedRow, int oldRate, int newRate);

private:
    void initUI() override;

    Row seed_;
    int oldRate_;
    int newRate_;
};
