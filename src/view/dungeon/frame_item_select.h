#pragma once

#include "model/item/item_count.h"
#include "ui/ui_base.h"

class LIST_bag;
class TextArea;

/// Lets the player choose one of some items. It changes nothing, and does not close itself.
class FRAME_item_select final : public UI_base {
public:
    enum class OPEN_TYPE { NONE, QUICK, QUICK_EMPTY, QUICK_REMOVE };
    /// One for each button of the type, in order: for `QUICK`, "select" and then "remove".
    using Actions = std::vector<Callback<void(const Ref<FRAME_item_select>&, std::optional<ItemCount> selected)>>;

    static void open(std::vector<ItemCount> items, std::optional<ItemCount> current, OPEN_TYPE openType,
                     Actions actions = {});

    FRAME_item_select() : UI_base("frame_item_select", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void initButtons(OPEN_TYPE openType, const Actions& actions);
    void showItems(const std::vector<ItemCount>& items, std::optional<ItemCount> current);
    void showDetail(const ItemCount& item);

    Ref<LIST_bag> list_;
    Ref<TextArea> desc_;
};
