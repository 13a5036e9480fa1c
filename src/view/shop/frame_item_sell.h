#pragma once

#include "model/item/item_count.h"
#include "ui/ui_base.h"

/// Sells some or all of one kind of item. It closes itself when none is left.
class FRAME_item_sell final : public UI_base {
public:
    /// `onComplete` runs after each sale.
    static void open(const ItemCount& itemInfo, Callback<void()> onComplete = {});

    FRAME_item_sell(const ItemCount& itemInfo, Callback<void()> onComplete)
        : UI_base("frame_item_sell", BIG_TYPE::POP), held_(itemInfo), onComplete_(std::move(onComplete)) {}

private:
    void initUI() override;
    void refresh() override;

    ItemCount price() const;
    void setCount(std::int64_t count);
    void confirm();
    void sell();
    void showSale(std::int64_t sold);

    ItemCount held_;
    std::int64_t count_ = 0;
    Callback<void()> onComplete_;
};
