/*
 * Shows a list of items and the detail of one of them, with the buttons of the mode it was opened
 * in. The screen is built, its buttons wired and its list filled before PopManager gets it;
 * filling uses list_ and desc_, so initUI must have run by then. A press hands the list's current
 * selection to the caller's action.
 */
#include "view/dungeon/frame_item_select.h"

#include "model/drop/drop_manager.h"
#include "runtime/csv_parser.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"

namespace {

using Mode = FRAME_item_select::OPEN_TYPE;

constexpr int kItemSelectColumns = 3;
constexpr double kTextMargin = 13;

const std::map<Mode, std::vector<std::string>> kButtons = {
    {Mode::QUICK, {"btn_quick_select", "btn_quick_remove"}},
    {Mode::QUICK_EMPTY, {"btn_quick_empty_select"}},
    {Mode::QUICK_REMOVE, {"btn_quick_remove_remove"}},
};

}

void FRAME_item_select::open(std::vector<ItemCount> items, std::optional<ItemCount> current, OPEN_TYPE openType,
                             Actions actions) {
    const auto popUp = make<FRAME_item_select>();
    popUp->initButtons(openType, actions);
    popUp->showItems(items, current);
    PopManager::open(popUp);
}

void FRAME_item_select::initUI() {
    blockTouches("bg");
    closeButton();
    desc_ = createTextAreaOnFlag("flag_desc");
    desc_->setSpace(kTextMargin, kTextMargin);
    list_ = createListOnFlag<LIST_bag>("flag_list", kItemSelectColumns);
    list_->setSelectEnabled(true);
    list_->addTap([this](const auto& tap) { showDetail(tap.data.item()); });
}

void FRAME_item_select::initButtons(OPEN_TYPE openType, const Actions& actions) {
    for (const auto& [mode, tags] : kButtons) {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            // The selection is read at the press, not here, so an action must cope with none. A
            // button beyond the end of `actions` gets a default-made callback.
            const auto press = [this, act = i < actions.size() ? actions[i] : Actions::value_type()] {
                const auto selected = list_->getSelectedItem();
                act(refOf(this), selected ? std::optional(selected->item()) : std::nullopt);
            };
            button(tags[i], press)->setVisible(mode == openType);
        }
    }
}

void FRAME_item_select::showItems(const std::vector<ItemCount>& items, std::optional<ItemCount> current) {
    list_->setItems(DropManager::convertDropList(DropType::ITEM, items));
    // With nothing to list, the current item can still fill the detail, but no list position is
    // selected.
    if (items.empty()) {
        if (current) showDetail(*current);
        return;
    }
    // Matches on base_id alone, whatever the count. A current item that is not listed gives way to
    // the first.
    auto chosen = current ? std::ranges::find(items, current->base_id, &ItemCount::base_id) : items.begin();
    if (chosen == items.end()) chosen = items.begin();
    // List positions start at 1: the third item, at offset 2, is selected as 3.
    list_->setSelectedIndex(chosen - items.begin() + 1);
    showDetail(*chosen);
}

void FRAME_item_select::showDetail(const ItemCount& item) {
    const Row row = CsvParser::getCsvData("item", item.base_id);
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::ITEM, item});
    createLabelOnFlag("flag_name", row.text("name"), {.wrap = true});
    desc_->setText(row.text("desc"));
}
