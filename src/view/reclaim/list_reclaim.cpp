/*
 * Fills a cell with the entry's drop slot and its price, whose item id picks the icon beside the
 * number.
 */
#include "view/reclaim/list_reclaim.h"

#include "runtime/icon_manager.h"
#include "view/common/drop_slot.h"

void LIST_reclaim::onCellInit(UILayout& ui, const InfoReclaim::Entry& entry, int) {
    ui.widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop(entry.reward);
    const ItemCount price = InfoReclaim::getPrice(entry.reward.type, entry.reward);
    ui.createLabelOnFlag("flag_zuan", std::to_string(price.num));
    ui.createIconOnFlag("flag_zuan_icon", IconManager::getItemIcon(price.base_id), {.fit = SCALE_TYPE::SMALL});
}
