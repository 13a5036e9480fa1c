/*
 * Flattens goods into one vector of grid cells, padding with empty cells so that headings and
 * groups start on fresh rows, and finds the tab that matches a scroll position.
 */
#include "view/shop/goods_grid.h"

#include "ui/list.h"

#include <algorithm>

namespace GoodsGrid {

std::vector<GoodsCell> layOut(const std::vector<ShopItem>& entries) {
    std::vector<GoodsCell> cells;
    for (const ShopItem& entry : entries) cells.push_back({entry});
    return cells;
}

Laid layOut(const std::vector<GoodsGroup>& groups, int cols) {
    Laid laid;
    const auto fillRow = [&] {
        while (laid.cells.size() % cols != 0) laid.cells.emplace_back();
    };
    for (const GoodsGroup& group : groups) {
        // Each group ends on a full row, so the division is exact. With 3 columns, a heading and 4
        // goods take 3 + 6 = 9 cells, and the next tab gets 9 / 3 + 1 = 4.
        laid.tabs.push_back({group.label, static_cast<int>(laid.cells.size()) / cols + 1});
        laid.cells.push_back({.heading = group.label});
        fillRow();
        for (const ShopItem& entry : group.items) laid.cells.push_back({entry});
        fillRow();
    }
    return laid;
}

std::optional<int> tabInView(const List& list, const std::vector<ShopTab>& tabs) {
    if (tabs.empty()) return std::nullopt;
    const int middleRow = list.getCellIndexByPx(list.scrollOffset.value_or(0) + list.rect.height / 2);
    const int passed =
        static_cast<int>(std::ranges::count_if(tabs, [&](const ShopTab& tab) { return tab.index <= middleRow; }));
    // Before the first heading is passed the count is 0, and the first tab still counts as in
    // view.
    return std::max(1, passed);
}

}
