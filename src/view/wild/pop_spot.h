#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// A stage spot of the wild map: what it is and grows, and the battle of its next star.
class POP_spot final : public UI_base {
public:
    /// `csv` is a "wild_spot" row; the pop-up stands `offset` away from the screen's centre. `onClose` runs when it is
    /// taken off the stack.
    static void open(const Row& csv, engine::Vec2 offset, Callback<void()> onClose = {});

    explicit POP_spot(Row csv);

private:
    void initUI() override;
    void showGrowth();
    void showStar();
    void start(const Row& star);

    Row csv_;
};
