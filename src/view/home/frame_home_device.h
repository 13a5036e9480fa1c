#pragma once

#include "ui/ui_base.h"

class Npc;

/// A placed piece of furniture in the editor: what it is, a turn to either side, and its removal.
class FRAME_home_device final : public UI_base {
public:
    /// `onClose` runs once the pop-up has closed.
    static void open(const Ref<Npc>& unit, Callback<void()> onClose = {});

    explicit FRAME_home_device(Ref<Npc> unit);

private:
    void initUI() override;
    void refresh() override;
    void turn(int angle);
    void remove();
    /// Moves the view aside and closes in on the piece; `restore` undoes it and records a change.
    void focus();
    void restore();

    Ref<Npc> unit_;
    int item_id_ = 0;
    bool changed_ = false;
};
