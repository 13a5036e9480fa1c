#pragma once

#include "engine/node.h"
#include "rules/tile_pos.h"

#include <map>

/// A picture repeated behind the tiles, which a ratio below 1 moves more slowly than them.
class MapBackground : public engine::Node {
public:
    MapBackground(engine::Size view, const std::string& pictureName, double scale, double ratio);

    /// Takes the place, in the tile layer, of the middle of the view.
    void scrollTo(double x, double y);

private:
    TileRect cellsAround(engine::Vec2 point) const;
    void drawCell(TilePos cell);
    void eraseCell(TilePos cell);

    engine::Size view_;
    std::string path_;
    double pictureScale_;
    double ratio_;
    engine::Size block_;
    std::optional<TileRect> drawn_;
    std::map<TilePos, Ref<engine::Node>> cells_;
};
