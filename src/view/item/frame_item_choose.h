#pragma once

#include "model/item/item_count.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"
#include "view/item/count_bar.h"

/// Lets the player pick one of the things that a choose box offers.
class FRAME_item_choose final : public UI_base {
public:
    /// Sends the request, and closes the dialog on success.
    using OnChoose = Callback<void(const ItemCount& choice, std::int64_t num, const Ref<FRAME_item_choose>& dialog)>;

    /// With `isMulti` a bar sets how many boxes are opened.
    static void open(const ItemCount& box, bool isMulti, OnChoose onChoose);

    FRAME_item_choose(const ItemCount& box, bool isMulti, OnChoose onChoose);

private:
    void initUI() override;
    int widen();
    void initConfirm();
    void confirm();

    const ItemCount box_;
    const bool isMulti_;
    const OnChoose onChoose_;
    CountBar bar_;
    Ref<ListOf<ItemCount>> list_;
};
