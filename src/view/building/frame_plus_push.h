#pragma once

#include "ui/ui_base.h"

/// Announces a building's new plug-in, beside the one that it replaces.
class FRAME_plus_push final : public UI_base {
public:
    /// `pre_item_id` is 0 for the first of its class.
    static void open(int tag, int item_id, int pre_item_id);

    FRAME_plus_push() : UI_base("frame_plus_push", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void showPlugIn(int itemID, const std::string& suffix);
};
