/*
 * Draws the cells of the selling grid and mirrors the multi-selection in each cell's check mark
 * and slot highlight, both when a cell is set up and when its selection changes.
 */
#include "view/shop/list_sell.h"

#include "view/common/drop_slot.h"

namespace {

Ref<DropSlot> slotOf(UILayout& ui) {
    return ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
}

}

void LIST_sell::setChecking(bool isChecking) {
    isChecking_ = isChecking;
    setMultiSelectEnabled(isChecking, true);
}

void LIST_sell::onCellInit(UILayout& ui, const rewardInfo& entry, int index) {
    const auto slot = slotOf(ui);
    // An entry of type NONE keeps its cell but shows no slot.
    slot->setVisible(entry.type != DropType::NONE);
    slot->setAlwaysShowNumber(true);
    slot->setDrop(entry);
    ui.show("selected_icon", isChecking_);
    ui.component("selected_icon")->setDepth(UILayout::kLabelDepth);
    // Applies the current selection to the new cell, which otherwise would not show it until the
    // next change.
    onCellSelected(ui, entry, isSelectedMulti(index), true);
}

void LIST_sell::onCellSelected(UILayout& ui, const rewardInfo&, bool selected, bool) {
    ui.component("selected_icon")->setFrame(selected ? 2 : 1);
    slotOf(ui)->setSelected(selected);
}
