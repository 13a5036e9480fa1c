/*
 * Builds rows out of layouts, spreads the layouts over columns, and parks idle rows in a pool that
 * all lists share. A row leaves the pool through `getCellPool`, is laid out by `arrange`, and
 * comes back through `putCellPool`. Its pool key is computed from the shape, which is const in the
 * cell, so a row returns to the queue it can be found in.
 */
#include "ui/list_cell.h"

#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <cmath>
#include <deque>

namespace {

constexpr const char* kBlankLayout = "list_blank";

std::map<std::string, std::deque<Ref<ListCell>>> cellPoolMap;

/// Empty for cells that are not pooled.
std::string poolKey(const CellShape& shape) {
    const std::string& name = shape.name.empty() ? shape.alias : shape.name;
    // An empty key is never stored under, so a lookup with it finds nothing and a new cell is
    // made.
    if (name.empty()) return {};
    return fmt::format("{}_{}_{}_{}_{}", name, shape.size.width, shape.size.height, shape.cols,
                       static_cast<int>(shape.direction));
}

}

void ListCell::setUp() {
    Node::setUp();
    setCascade(true);
    setContentSize(shape.size);
    for (int column = 0; column < shape.cols; ++column) {
        ui_cols.push_back(UIManager::getUI(shape.name.empty() ? kBlankLayout : shape.name));
        addChild(ui_cols.back());
    }
}

void ListCell::arrange(int itemCount, double leftSpace, double rightSpace) {
    const bool vertical = shape.direction == ListDirection::DIRECTION_VERTICAL;
    // Width 500 with margins of 10 and two columns gives a pitch of 240: the columns start at 10
    // and 250.
    const double pitch = ((vertical ? shape.size.width : shape.size.height) - leftSpace - rightSpace) / shape.cols;
    for (int column = 0; column < shape.cols; ++column) {
        UILayout& ui = *ui_cols[column];
        ui.setVisible(column < itemCount);
        if (shape.cols == 1 || ui.getParent() != this) continue; // a pick may have lifted it out
        if (vertical) {
            ui.setPosition(std::floor(pitch * column + leftSpace), 0);
        } else {
            // Counts down, so that column 0 gets the largest y.
            ui.setPosition(0, std::floor(pitch * (shape.cols - 1 - column) + rightSpace));
        }
    }
}

Ref<ListCell> CellPool::getCellPool(CellShape shape) {
    const auto waiting = cellPoolMap.find(poolKey(shape));
    if (waiting == cellPoolMap.end() || waiting->second.empty()) return make<ListCell>(std::move(shape));
    Ref<ListCell> cell = std::move(waiting->second.front());
    waiting->second.pop_front();
    return cell;
}

void CellPool::putCellPool(const Ref<ListCell>& cell) {
    const std::string key = poolKey(cell->shape);
    if (key.empty()) return cell->removeFromParent();
    cell->stopAllActions();
    cell->setPosition(0, 0);
    cell->setScale(1);
    cell->detach();
    cellPoolMap[key].push_back(cell);
}

void List::clearCellPool() {
    // A node is cleaned up as it leaves a parent, and only then lets go of the handlers that may hold on to it.
    const auto bin = make<engine::Node>();
    // The map is emptied before any cell is cleaned up, so a cell pooled meanwhile goes into the
    // new map and not into the one being walked.
    for (const auto& [key, cells] : std::exchange(cellPoolMap, {})) {
        for (const Ref<ListCell>& cell : cells) bin->addChild(cell);
    }
    bin->removeAllChildren();
}
