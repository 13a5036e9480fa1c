/*
 * Lets a developer pick one of the rows the caller supplies. `open` hands a new frame to the
 * pop-up manager, `initUI` fills the list and wires its taps, and the confirm button passes the
 * current selection to the callback and then closes.
 */
#include "devtools/sheet/frame_gm_select.h"

#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "view/equip/frame_equip_detail.h"
#include "view/item/frame_item_detail.h"

namespace {

constexpr double kRowHeight = 60;
constexpr double kBottomMargin = 5;

}

class LIST_gm_select final : public ListOf<FRAME_gm_select::Item> {
public:
    explicit LIST_gm_select(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_gm_select", .extent = kRowHeight, .bottomSpace = kBottomMargin, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const FRAME_gm_select::Item& item, int) override {
        ui.createLabelOnFlag("flag_msg", item.msg, {.noLocal = true});
    }
    void onCellSelected(UILayout& ui, const FRAME_gm_select::Item&, bool selected, bool) override {
        ui.show("selected", selected);
    }
};

void FRAME_gm_select::open(std::vector<Item> items, OnSelect onSelect) {
    PopManager::open(make<FRAME_gm_select>(std::move(items), std::move(onSelect)));
}

FRAME_gm_select::FRAME_gm_select(std::vector<Item> items, OnSelect onSelect)
    : UI_base("frame_gm_select", BIG_TYPE::POP), items_(std::move(items)), onSelect_(std::move(onSelect)) {}

void FRAME_gm_select::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_gm_select>("flag_list");
    list_->setSelectEnabled(true);
    list_->addTap([](const auto& tap) {
        const Item& item = tap.data;
        // The content is tested as well as the type, so a row whose `info` holds no matching
        // equipment or item count opens no detail.
        if (item.type == DropType::EQUIP && item.info.equip()) FRAME_equip_detail::open(item.info.equip());
        if (item.type == DropType::ITEM)
            if (const auto* count = std::get_if<ItemCount>(&item.info.info)) FRAME_item_detail::open(*count);
    });
    expose("list", list_);
    list_->setItems(items_);
    button("bt_confirm", [this] {
        // The selection is read and handed over before the close, while the frame and its list are
        // still in use. `open` allows an empty callback, hence the test.
        if (onSelect_) onSelect_(list_->getSelectedItem());
        PopManager::close();
    });
}
