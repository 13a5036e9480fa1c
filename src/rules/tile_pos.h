#pragma once

#include <compare>

/// A column and a row.
struct TilePos {
    int x = 0;
    int y = 0;

    auto operator<=>(const TilePos&) const = default;
};

/// `w` by `h` tiles from the corner with the smallest column and row.
struct TileRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool contains(int column, int row) const { return column >= x && column < x + w && row >= y && row < y + h; }
    bool operator==(const TileRect&) const = default;
};
