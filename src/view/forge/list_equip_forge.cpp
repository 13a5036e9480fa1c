/*
 * Fills a grid whose pieces can be dragged out or, in the other mode, ticked as materials, while
 * its stones show how many are left. The two callbacks are asked each time an entry's cell is
 * filled, so a change in what they tell shows only after a refill.
 */
#include "view/forge/list_equip_forge.h"

#include "model/equip/info_equip.h"
#include "view/common/drop_slot.h"

void LIST_equip_forge::setChoosingMaterials(bool on) {
    isChoosingMaterials_ = on;
    // Ticks are dropped on each switch, so none carries over from one mode to the other.
    setUnselectedMulti();
    setMultiSelectEnabled(on, true);
    setPickable(!on, {.oneDirection = true});
}

void LIST_equip_forge::onCellInit(UILayout& ui, const OwnerCell& cell, int index) {
    if (cell.kind != OwnerCell::kEntry) return LIST_equip_select::onCellInit(ui, cell, index);
    // A copy, so that the reduced number stays out of the list's data. With 10 stones held and 3
    // in use, the slot shows 7 and "flag_num" shows 3.
    rewardInfo shown = cell.entry;
    const bool isStone = shown.type == DropType::ITEM;
    ui.removeLabelOnFlag("flag_num");
    if (isStone) {
        const std::int64_t used = stoneUse_(shown.baseId());
        shown.info = ItemCount{shown.baseId(), shown.item().num - used};
        if (used > 0) ui.createLabelOnFlag("flag_num", used);
    }
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    slot->setVisible(true);
    slot->setAlwaysShowNumber(isStone);
    slot->setDrop(shown);

    ui.show("selected_icon", isStone || (isChoosingMaterials_ && InfoEquip::isEnhanceMat(shown)));
    ui.show("up", isUp_(shown, index));
    for (const char* tag : {"selected", "selected_icon", "up"}) ui.component(tag)->setDepth(UILayout::kListDepth + 1);
    onCellSelected(ui, cell, isSelectedMulti(index), true);
}

void LIST_equip_forge::onCellSelected(UILayout& ui, const OwnerCell& cell, bool selected, bool) {
    if (cell.kind != OwnerCell::kEntry) return;
    ui.show("selected", selected);
    ui.component("selected_icon")->setFrame(selected ? 2 : 1);
    ui.widgetOnFlag<DropSlot>("flag_slot")->setSelected(selected);
}

bool LIST_equip_forge::checkPickable(UILayout&, const OwnerCell& cell, engine::Vec2) {
    return cell.entry.type == DropType::EQUIP;
}

Ref<engine::Node> LIST_equip_forge::getPickNode(UILayout& ui) {
    return ui.getMember("flag_slot");
}
