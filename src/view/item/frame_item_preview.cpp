/*
 * Opens a pop-up with a title and a scrolling list of items, a cell for each entry with its slot
 * and its name in the entry's own style. The list is set up first and receives its entries last,
 * just before the pop-up goes to PopManager.
 */
#include "view/item/frame_item_preview.h"

#include "runtime/csv_parser.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/item/frame_item_detail.h"

namespace {

class LIST_item_preview final : public ListOf<FRAME_item_preview::Entry> {
public:
    explicit LIST_item_preview(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_item_preview", .extent = 100, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, entry.info});
        // An entry carries only the id and count, so the name is read from the "item" table
        // whenever a cell is filled.
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", entry.info.base_id).text("name"), entry.style);
    }
};

}

void FRAME_item_preview::open(const std::string& title, std::vector<Entry> entries) {
    const auto popUp = make<FRAME_item_preview>();
    popUp->blockTouches("bg");
    popUp->closeButton();
    popUp->createLabelOnFlag("flag_title", title);
    const auto list = popUp->createListOnFlag<LIST_item_preview>("flag_list");
    list->setTapGroup();
    list->useHolder();
    // Called without a type or actions, so the detail opens as OPEN_TYPE::NONE.
    list->addTap([](const LIST_item_preview::Event& tap) { FRAME_item_detail::open(tap.data.info); });
    list->setItems(std::move(entries));
    PopManager::open(popUp);
}
