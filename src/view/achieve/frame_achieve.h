#pragma once

#include "ui/ui_base.h"

class LIST_achieve;
class LIST_achieve_label;

/// The achievements by label: the current step of every chain under the chosen label, with the done steps of all.
class FRAME_achieve final : public UI_base {
public:
    static void open();

    FRAME_achieve();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void fill(bool keepOffset);
    void onLabel(int position);
    void onCell(const UILayout& cell, engine::Vec2 point, int rowID, bool claimable);

    int selected_ = 1; ///< the label's position, from 1
    Ref<LIST_achieve_label> labels_;
    Ref<LIST_achieve> list_;
};
