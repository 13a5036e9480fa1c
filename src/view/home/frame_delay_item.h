#pragma once

#include "ui/ui_base.h"

#include <vector>

class LIST_delay_item;

/// The home's timed crafts with their countdowns: a finished one is taken, a running one cancelled for its materials.
class FRAME_delay_item final : public UI_base {
public:
    /// `types` are kinds of `InfoDelayItem::TYPE`, in the order of their headings.
    static void open(const std::vector<int>& types);

    explicit FRAME_delay_item(std::vector<int> types);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    std::vector<int> types_;
    Ref<LIST_delay_item> list_;
};
