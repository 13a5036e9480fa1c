#pragma once

#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

/// A hidden cell of that layout, on which a list measures its rows. It is made on first need, and goes with the list.
inline UILayout& sampleCell(engine::Node& list, const std::string& layout) {
    for (const auto& child : list.getChildren()) {
        if (const auto cell = child.as<UILayout>(); cell && cell->ui_title == layout) return *cell;
    }
    const auto cell = UIManager::getUI(layout);
    cell->setVisible(false);
    list.addChild(cell);
    return *cell;
}
