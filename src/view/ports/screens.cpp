#include "runtime/ports/screens.h"

#include "ui/alert.h"
#include "ui/question.h"
#include "view/common/item_lists.h"
#include "view/dungeon/abyss_hint.h"
#include "view/guide/hint_manager.h"
#include "view/item/frame_item_detail.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"

namespace ports {

// ---- Notes and details

void showToast(const std::string& text) {
    Alert::open(text);
}

void openItemDetail(int baseId) {
    FRAME_item_detail::open({baseId, 1});
}

// ---- Hint chains

bool isStoryOpening() {
    return DramaManager::opening || HintManager::opening();
}

bool isDialogOpening() {
    return POP_dialog::isOpening();
}

// ---- Widgets

void placeCostList(UILayout& layout, const std::string& flagName, const std::vector<CostEntry>& costs, CostRow row) {
    const auto list =
        layout.createListOnFlag<CostListH>(flagName, "cell_cost", row.cellWidth.value_or(CostListH::kCellWidth));
    if (row.detailDisabled) list->setDetailDisabled();
    std::vector<ItemCount> items;
    for (const CostEntry& cost : costs) items.push_back({static_cast<int>(cost.base_id), cost.num});
    list->setItems(std::move(items));
}

void addAbyssHint(engine::Node& curtain, int seed) {
    AbyssHint::addToCurtain(curtain, seed);
}

}
