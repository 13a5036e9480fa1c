#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

class LIST_emoji;

/// Picks an emoji. Without a callback the player shows it over the own hero and to the others on the map.
class FRAME_emoji : public UI_base {
public:
    using OnSelect = Callback<void(const Row& emoji)>;

    static void open(OnSelect onSelect = {});

    explicit FRAME_emoji(OnSelect onSelect);

private:
    void initUI() override;
    void pick(const Row& emoji);

    OnSelect onSelect_;
    Ref<LIST_emoji> list_;
};
