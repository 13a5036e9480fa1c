#pragma once

#include "ui/list.h"

/// What a cell is built from. Cells of one shape are interchangeable.
struct CellShape {
    /// Empty for blank layouts.
    std::string name;
    std::string alias;
    engine::Size size;
    int cols = 1;
    ListDirection direction = ListDirection::DIRECTION_VERTICAL;
};

/// One row of a list: a layout for each column.
class ListCell final : public engine::Node {
public:
    explicit ListCell(CellShape shape) : shape(std::move(shape)) {}

    /// Spreads the columns between the margins, and shows the first `itemCount` of them.
    void arrange(int itemCount, double leftSpace, double rightSpace);

    const CellShape shape;
    std::vector<Ref<UILayout>> ui_cols;
    /// The row, while the cell is in use.
    int index = 0;

protected:
    void setUp() override;
};

/// The cells that no list needs just now, with all that the list classes have built on them.
namespace CellPool {

/// The cell of that shape that has waited longest, or else a new one.
Ref<ListCell> getCellPool(CellShape shape);
/// Takes the cell from its parent. One with neither a layout nor an alias ends here.
void putCellPool(const Ref<ListCell>& cell);

}
