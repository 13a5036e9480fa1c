#pragma once

#include "engine/color.h"

#include <optional>

class UILayout;

/// What the bar behind a resource's figures shows.
struct StockBar {
    /// What waits in the furnace or on the farm, for the item that it makes; absent until it is built.
    static std::optional<StockBar> ofProducer(int itemID);
    /// A building material, of which there is or is not enough for some next level.
    static StockBar ofMaterial(double fill, bool isEnough);

    /// Draws it on the layout's "bar"; an absent one hides that.
    static void show(UILayout& ui, const std::optional<StockBar>& bar);

    /// From 0 to 1.
    double fill = 0;
    engine::Color color;
    double opacity = 0;
};
