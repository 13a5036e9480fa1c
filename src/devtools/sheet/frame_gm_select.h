#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <vector>

class LIST_gm_select;

/// A developer's pick list of items and pieces of equipment: a tap selects a row and shows its detail, the confirm
/// button hands the selected row, or none, to the caller.
class FRAME_gm_select final : public UI_base {
public:
    struct Item {
        std::string msg;
        int type = 0; ///< a reward type of `DropType`
        rewardInfo info;
    };
    using OnSelect = Callback<void(const std::optional<Item>& selected)>;

    static void open(std::vector<Item> items, OnSelect onSelect = {});

    FRAME_gm_select(std::vector<Item> items, OnSelect onSelect);

private:
    void initUI() override;

    std::vector<Item> items_;
    OnSelect onSelect_;
    Ref<LIST_gm_select> list_;
};
