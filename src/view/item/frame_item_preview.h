#pragma once

#include "model/item/item_count.h"
#include "ui/ui_base.h"

/// A titled list of items, each of which leads to its detail.
class FRAME_item_preview final : public UI_base {
public:
    struct Entry {
        ItemCount info;
        /// Of the name.
        LabelStyle style;
    };

    /// `title` is already translated.
    static void open(const std::string& title, std::vector<Entry> entries);

    FRAME_item_preview() : UI_base("frame_item_preview", BIG_TYPE::POP) {}
};
