#pragma once

#include "model/item/item_count.h"
#include "ui/ui_base.h"

/// An item's tooltip.
class FRAME_item_mini final : public UI_base {
public:
    /// Under or over `slot`, a rectangle of the screen.
    static void open(const engine::Rect& slot, const ItemCount& itemInfo);

    FRAME_item_mini() : UI_base("frame_item_mini", BIG_TYPE::POP) {}

private:
    void placeBeside(const engine::Rect& slot);
};
