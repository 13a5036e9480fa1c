/*
 * Builds and clears the map node, converts points between tiles, map, draw, layer and screen
 * space, and passes path searches to `Astar` and touches to named handlers. `setUp` gives a real
 * map its renderer and path finder, while a preview gets one tile and neither, so the scenery
 * queries test `tilemap` and the path calls go through `astar()`. The projection is settled in
 * `mapToDraw` and `drawToMap`, on which the layer and screen conversions rest. `onExit` also
 * resets state that is shared by all maps.
 */
#include "world/map/map.h"

#include "base/error.h"
#include "engine/director.h"
#include "engine/tilemap/tilemap.h"
#include "runtime/looper.h"
#include "world/clip/clip.h"
#include "world/map/astar.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/monster.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Integer division would round toward zero: -3 / 2 is -1, but this gives -2. Cells left of or
// above the origin need the latter to fall on the right tile.
int floorHalf(int value) {
    return static_cast<int>(std::floor(value / 2.0));
}

}

Map::Map(std::optional<double> width, std::optional<double> height, bool isFake)
    : width(width.value_or(engine::Director::viewSize().width)),
      height(height.value_or(engine::Director::viewSize().height)), isFake(isFake), params(Value::object()) {}

Map::~Map() {
    clearTiles();
}

void Map::setUp() {
    Node::setUp();
    // Set before the preview branches off, so it holds for both kinds of map.
    setSwallowsTouches(false);
    if (isFake) return setUpPreview();
    tilemap = add<engine::Tilemap>(width, height);
    astar_ = std::make_unique<Astar>(*this);
    MapFrameManager::setMap(*this);
    MapEffect::setMap(*this);
}

void Map::setUpPreview() {
    // Set before `setZoom` below reads it; a preview has no map file to take its settings from.
    config.scale.map = 1;
    config.pathfinding.smoothLevel = 1;
    takeShape({.projection = TOP_45, .ptPerTile = 96, .tileW = 1, .tileH = 1, .solidW = 1, .solidH = 1});
    refreshArea();
    setCascadeOpacity(true);
    for (auto* layer :
         {&shadowLayer, &lightLayer, &lowLayer, &baseLayer, &highLayer, &hudHighLayer, &tileLayer, &maskLayer}) {
        *layer = add<engine::Node>();
        (*layer)->setCascadeOpacity(true);
    }
    initTiles();
    setZoom(config.scale.map);
}

void Map::onExit() {
    Node::onExit();
    clearMapTouch();
    // What follows is shared, not owned by this map. A preview that closes must not clear it under
    // the map that is being played.
    if (isFake) return;
    MapEffect::clear();
    Clip::clear();
    MapFrameManager::clearWithMap();
    MapEventManager::clear();
    Tile::clear();
    Monster::clear();
    // These switches are static, so a value left over from this map would carry on into the next.
    NO_UNIT_BLOCK = false;
    NO_FORCE_WALK = false;
    walkOnVislble = true;
    Looper::clearLoop(this);
}

// Null both outside the grid and where the grid has a hole.
Ref<Tile> Map::getTile(int column, int row) const {
    return isLegalTile(column, row) ? tiles_[shape_.indexOf(column, row)] : nullptr;
}

// Reads the column, skips one separator character and reads the row. Whatever cannot be parsed
// stays -1, and the final comparison turns away text that merely begins like a tag.
Ref<Tile> Map::getTileByTag(std::string_view tag) const {
    int column = -1;
    int row = -1;
    const char* end = tag.data() + tag.size();
    const char* separator = std::from_chars(tag.data(), end, column).ptr;
    if (separator != end) std::from_chars(separator + 1, end, row);
    const Ref<Tile> tile = getTile(column, row);
    return tile && tile->tag == tag ? tile : nullptr;
}

void Map::forEachTile(const Callback<void(Tile&)>& visit) const {
    for (const Ref<Tile>& tile : tiles_) {
        if (tile) visit(*tile);
    }
}

// In a diamond view one tile of 96 to the right, (96, 0), is drawn at (48, 24). `drawToMap` is the
// exact inverse: 48 + 2 * 24 = 96 and 2 * 24 - 48 = 0. Change both together.
MapPoint Map::mapToDraw(double mapX, double mapY) const {
    return topType == TOP_90 ? MapPoint(mapX, mapY) : MapPoint((mapX - mapY) / 2, (mapX + mapY) / 4);
}

MapPoint Map::drawToMap(double drawX, double drawY) const {
    return topType == TOP_90 ? MapPoint(drawX, drawY) : MapPoint(drawX + 2 * drawY, 2 * drawY - drawX);
}

engine::Vec2 Map::mapToLayer(double mapX, double mapY) const {
    const MapPoint drawn = mapToDraw(mapX, mapY);
    return {drawn.x, -drawn.y};
}

// With tiles of 96, column 2 and row 0 give (240, 48).
MapPoint Map::tileToMap(double column, double row) const {
    return {column * ptPerTile + ptPerTile / 2, row * ptPerTile + ptPerTile / 2};
}

Ref<Tile> Map::mapToTile(double mapX, double mapY) const {
    // Written as a negation so that NaN is turned away too, before the casts to int.
    if (!(mapX >= 0 && mapY >= 0)) return {};
    // The far edge belongs to the last tile: with 20 columns of 96, x = 1920 gives 20 and is cut
    // to 19. `screenToMap` can return exactly that edge.
    return getTile(static_cast<int>(std::min(std::floor(mapX / ptPerTile), tileW - 1.0)),
                   static_cast<int>(std::min(std::floor(mapY / ptPerTile), tileH - 1.0)));
}

// Off the grid or over a hole it still gives the centre of the cell that would be there: x = -10
// falls in column -1, whose centre is -48.
MapPoint Map::toTileCenter(double mapX, double mapY) const {
    const Ref<Tile> tile = mapToTile(mapX, mapY);
    return tile ? tileToMap(tile) : tileToMap(std::floor(mapX / ptPerTile), std::floor(mapY / ptPerTile));
}

// Rounded to whole units and flipped to the layers' upward y. Both screen conversions use it, so
// they agree with each other.
engine::Vec2 Map::viewCenter() const {
    const MapPoint drawn = mapToDraw(x, y);
    return {std::floor(drawn.x + 0.5), -std::floor(drawn.y + 0.5)};
}

// Undoes `mapToScreen` step by step: offset, half the view, zoom, then the view's centre. The
// screen's middle, without an offset, gives the map's x and y up to that rounding.
MapPoint Map::screenToMap(engine::Vec2 screen, bool noLimit) const {
    const engine::Vec2 node =
        (screen - positionOffset - engine::Vec2(width, height) / 2) / (zoom * viewZoom) + viewCenter();
    const MapPoint point = drawToMap(node.x, -node.y);
    if (noLimit) return point;
    return {std::clamp(point.x, 0.0, tileW * ptPerTile), std::clamp(point.y, 0.0, tileH * ptPerTile)};
}

engine::Vec2 Map::mapToScreen(double mapX, double mapY) const {
    return (mapToLayer(mapX, mapY) - viewCenter()) * (zoom * viewZoom) + engine::Vec2(width, height) / 2 +
           positionOffset;
}

std::optional<engine::Rect> Map::objectOnScreen(int x, int y) const {
    if (!tilemap || !isLegalTile(x, y)) return std::nullopt;
    return tilemap->objectOnScreen({x, y});
}

std::optional<engine::Rect> Map::flameOnScreen(int x, int y) const {
    if (!tilemap || !isLegalTile(x, y)) return std::nullopt;
    return tilemap->flameOnScreen({x, y});
}

bool Map::isSceneryOver(int depth, const engine::Rect& onScreen) const {
    return tilemap && tilemap->coversInFront(depth, onScreen);
}

// Compares the kinds by address, so both tiles must share one kind object. A first tile without
// ground gives false, even if the other has none either.
bool Map::isOfOneGround(int x, int y, int otherX, int otherY) const {
    if (!tilemap || !isLegalTile(x, y) || !isLegalTile(otherX, otherY)) return false;
    const engine::TileGrid& grid = tilemap->grid();
    const engine::TileKind* ground = grid.kindAt(engine::kGroundStack, {x, y});
    return ground && ground == grid.kindAt(engine::kGroundStack, {otherX, otherY});
}

// With an `areaWidth` of 10, tile (3, 5) goes to cell (3, 8). `areaToTile` takes it back: across
// is -2, which gives 6 / 2 = 3 and 10 / 2 = 5.
TilePos Map::tileToArea(TilePos tile) const {
    return {tile.x - tile.y + areaWidth / 2, tile.x + tile.y};
}

TilePos Map::areaToTile(TilePos cell) const {
    const int across = cell.x - areaWidth / 2;
    return {floorHalf(cell.y + across), floorHalf(cell.y - across)};
}

// Stops a path call on a preview with a clear error instead of a null dereference.
Astar& Map::astar() {
    if (!astar_) fail("the preview map has no path finder");
    return *astar_;
}

// Both tiles must exist, as they are dereferenced here. A battle forces level 0 even over a level
// that the caller gave.
Path Map::findPath(const Ref<Tile>& startTile, const Ref<Tile>& endTile, const PathOptions& options) {
    const int smoothLevel = options.smoothLevel.value_or(static_cast<int>(config.pathfinding.smoothLevel));
    return astar().findPath(*startTile, *endTile, options, isBattle() ? 0 : smoothLevel);
}

// Takes the configured smoothing, in battle too, unlike `findPath`.
Path Map::digPath(const Ref<Tile>& startTile, const DigOptions& options) {
    return astar().digPath(*startTile, options, static_cast<int>(config.pathfinding.smoothLevel));
}

void Map::setPathLimited(TileSet tileMap) {
    astar().setPathLimited(std::move(tileMap));
}

void Map::clearPathLimited() {
    astar().clearPathLimited();
}

void Map::addMapTouch(const std::string& touchName, Callback<void(const engine::Touch&)> callback) {
    // Removing first keeps names unique; the replacement goes to the end of the order.
    removeMapTouch(touchName);
    touchHandlers_.emplace_back(touchName, std::move(callback));
    setTouchHandler([this](const engine::Touch& touch) {
        // Walks a copy, since a handler may add or remove handlers. One that an earlier handler
        // has just removed is no longer in the real list and is skipped.
        for (const auto& handler : std::vector(touchHandlers_)) {
            if (std::ranges::count(touchHandlers_, handler) > 0) handler.second(touch);
        }
        return true;
    });
}

void Map::removeMapTouch(const std::string& touchName) {
    std::erase_if(touchHandlers_, [&](const auto& handler) { return handler.first == touchName; });
}

// Also takes the node's own handler off, which `removeMapTouch` leaves in place even when the list
// runs empty.
void Map::clearMapTouch() {
    touchHandlers_.clear();
    setTouchHandler({});
}
