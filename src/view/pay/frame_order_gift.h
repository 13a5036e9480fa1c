#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

class LIST_order_gift;

/// The pay-total gifts, a page of the campaign hub: the total paid so far, and one gift for each total reached. Its
/// list's items are the gifts' rows of "order_gift", after an absent row for the head.
class FRAME_order_gift final : public UI_base {
public:
    FRAME_order_gift();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onTap(UILayout& cell, const Row& gift, engine::Vec2 screen);
    void claim(const Row& gift);

    Ref<LIST_order_gift> list_;
};
