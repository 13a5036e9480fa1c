#pragma once

#include "model/shop/shop_provider.h"

#include <vector>

class List;

/// A cell of a shop's grid: goods, a heading, or with neither a filler.
struct GoodsCell {
    ShopItem goods;
    Row heading;
};

/// A tab of a shop under headings.
struct ShopTab {
    Row label;
    /// The grid's row that holds its heading.
    int index = 0;
};

// How the shops that show their goods under headings lay out their grids.
namespace GoodsGrid {

struct Laid {
    std::vector<GoodsCell> cells;
    std::vector<ShopTab> tabs;
};

std::vector<GoodsCell> layOut(const std::vector<ShopItem>& entries);
/// Each group's heading stands on a row of its own and its goods start on the next row; each has a tab that leads
/// to its heading's row.
Laid layOut(const std::vector<GoodsGroup>& groups, int cols);
/// The tab whose heading the middle of the list's window has passed, from 1; absent without tabs.
std::optional<int> tabInView(const List& list, const std::vector<ShopTab>& tabs);

}
