#pragma once

/// How one plot of the farm stands.
struct FarmTile {
    bool ready = false;     ///< it is in use
    bool isHarvest = false; ///< it is ripe

    bool operator==(const FarmTile&) const = default;
};
