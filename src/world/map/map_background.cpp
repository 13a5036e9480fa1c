/*
 * Fills the view with copies of one picture, of which only the grid cells around the view exist as
 * sprites. Each scroll works out the rectangle of cells for the new middle of the view, compares
 * it with the rectangle drawn last, and creates or removes just the difference.
 */
#include "world/map/map_background.h"

#include "base/error.h"
#include "engine/sprite.h"
#include "runtime/resources.h"
#include "world/map/map_utils.h"

namespace {

/// Anything smaller would take thousands of sprites to fill the view.
constexpr double kSmallestBlock = 16;

}

MapBackground::MapBackground(engine::Size view, const std::string& pictureName, double scale, double ratio)
    : view_(view), path_(Resources::getFinalRes("res/image/map_bg/" + pictureName + ".png")), pictureScale_(scale),
      ratio_(ratio) {
    const engine::Size picture = engine::loadPicture(path_)->size;
    block_ = {std::floor(picture.width * scale), std::floor(picture.height * scale)};
    // Written as a negated comparison so that a NaN size fails too. Later code divides by both
    // sides of the block.
    if (!(std::min(block_.width, block_.height) >= kSmallestBlock)) {
        fail("the map background \"{}\" is missing or too small", pictureName);
    }
}

void MapBackground::scrollTo(double x, double y) {
    engine::Vec2 point(x, y);
    if (ratio_ != 1) {
        // With a ratio of 0.5 and x = 100, the node moves by 50 and the cells are chosen around
        // its local 50, which is again 100 in the parent.
        setPosition(point * (1 - ratio_));
        point = {std::floor(x * ratio_), std::floor(y * ratio_)};
    }
    const TileRect cells = cellsAround(point);
    const auto change = MapUtils::compareRect(cells, std::exchange(drawn_, cells));
    for (const TilePos cell : change.added) drawCell(cell);
    for (const TilePos cell : change.removed) eraseCell(cell);
}

TileRect MapBackground::cellsAround(engine::Vec2 point) const {
    const auto cellAt = [&](engine::Vec2 corner) {
        return TilePos{static_cast<int>(std::floor(corner.x / block_.width)),
                       static_cast<int>(std::floor(corner.y / block_.height))};
    };
    const TilePos first = cellAt(point - view_.center());
    const TilePos last = cellAt(point + view_.center());
    // An inclusive span needs one more than the difference; the second one is a spare column and
    // row. First -1 and last 1 give 4.
    return {first.x, first.y, last.x - first.x + 2, last.y - first.y + 2};
}

void MapBackground::drawCell(TilePos cell) {
    if (cells_.contains(cell)) return;
    const auto sprite = add<engine::Sprite>(path_);
    sprite->setScale(pictureScale_);
    sprite->setPosition(cell.x * block_.width, cell.y * block_.height);
    cells_[cell] = sprite;
}

void MapBackground::eraseCell(TilePos cell) {
    if (const auto entry = cells_.extract(cell)) entry.mapped()->removeFromParent();
}
