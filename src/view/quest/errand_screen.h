#pragma once

#include "ui/ui_base.h"

/// The screen of the quest or task that the run is about, from which the run is handed in or given up.
class ErrandScreen : public UI_base {
protected:
    explicit ErrandScreen(std::string layout) : UI_base(std::move(layout), BIG_TYPE::POP) {}

    /// Shows "bt_finish" if the goal is met, and "bt_exit" if not.
    void initWayOut(const Callback<void()>& onFinish);
};
