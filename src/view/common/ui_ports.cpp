/*
 * Answers what the ui layer asks of the views and the world: the main HUD, whether a dialog or
 * story is open, and a row of costs on a layout.
 */
#include "ui/ports.h"
#include "view/common/item_lists.h"
#include "view/guide/hint_manager.h"
#include "view/hud/map_hud.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"

namespace ui::ports {

Ref<engine::Node> mainHud() {
    // Empty while no HUD exists.
    return MapHud::current.lock();
}

bool isDialogOpening() {
    return POP_dialog::isOpening();
}

bool isStoryOpening() {
    // An open hint counts as a story too.
    return DramaManager::opening || HintManager::opening();
}

void placeCostList(UILayout& layout, const std::string& flagName, const std::vector<CostEntry>& costs, CostRow row) {
    const auto list =
        layout.createListOnFlag<CostListH>(flagName, "cell_cost", row.cellWidth.value_or(CostListH::kCellWidth));
    if (row.detailDisabled) list->setDetailDisabled();
    std::vector<ItemCount> items;
    // Ids are narrowed to the int that `ItemCount` is given here; the amounts pass unchanged.
    for (const CostEntry& cost : costs) items.push_back({static_cast<int>(cost.base_id), cost.num});
    list->setItems(std::move(items));
}

}
