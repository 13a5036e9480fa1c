/*
 * Turns a map name into a playable map: the name's prefix picks a generated, fixed or single map
 * file, and doLoad then applies settings, tilemap, tiles, background and events in that order. The
 * order matters, because loading the tilemap drops the old tiles and shape, and the new tiles need
 * the new shape and grid. Border lines are kept in `borderStack` and copied from there into the
 * tiles. For a map assembled from rooms, `top` keeps the room plan, against which tiles and events
 * are later looked up.
 */
#include "base/error.h"
#include "engine/director.h"
#include "engine/tilemap/tilemap.h"
#include "model/dungeon/dungeon_maps.h"
#include "rules/rantile.h"
#include "runtime/conf_parser.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/resources.h"
#include "world/map/map.h"
#include "world/map/map_background.h"
#include "world/map/map_event_manager.h"

namespace {

/// Closes the gaps between rooms.
constexpr std::string_view kGapHolder = "Rantile_empty";
constexpr int kGapWalk = 2;

ViewSize displaySize() {
    const engine::Size size = engine::Director::viewSize();
    return {size.width, size.height};
}

std::vector<engine::TileKind> kindsOf(const std::vector<Value>& palette) {
    std::vector<engine::TileKind> kinds;
    for (const Value& record : palette) kinds.push_back(engine::TileKind::fromJson(record));
    return kinds;
}

}

// The prefix is tested in order: random mark, fixed mark, then plain name. `top` is emptied first,
// so a map without rooms does not keep the room plan of the one before it.
void Map::load(const std::string& nameToLoad) {
    const std::int64_t seed = InfoDungeon::getMapSeed();
    mapName = nameToLoad;
    top.reset();
    if (nameToLoad.starts_with(Rantile::kRandomMark)) {
        mapType = TYPE::RANTILE;
        loadRooms(Rantile::make(nameToLoad, seed, displaySize(), "load"));
    } else if (nameToLoad.starts_with(Rantile::kFixedMark)) {
        mapType = TYPE::FIXTILE;
        loadRooms(Rantile::makeFix(nameToLoad, displaySize()));
    } else {
        mapType = TYPE::SINGLE;
        doLoad(nameToLoad, Rantile::readMap(nameToLoad));
    }
}

void Map::loadRooms(const Ref<const AssembledMap>& assembled) {
    // An assembly that is a single map is loaded like a plain one: `top` stays empty and no gaps
    // are closed.
    if (assembled->isSingle()) return doLoad(mapName, assembled->file);
    // Set before doLoad so that setEventTopType can already find a room while the map loads. The
    // gaps are closed after it, because the tiles do not exist earlier.
    top = MapTop{.rooms = assembled.share(assembled->rooms), .exTopType = {}};
    doLoad(mapName, assembled->file);
    forEachTile([&](Tile& tile) {
        if (!assembled->rooms.roomAt(tile.x, tile.y)) tile.setForceWalk(kGapHolder, kGapWalk);
    });
}

// An explicit seed of 0 counts as given; just an absent one falls back to the dungeon's seed.
Ref<const MapFile> Map::getMapData(const std::string& nameToLoad, std::optional<std::int64_t> seed) {
    return Rantile::getMapData(nameToLoad, seed ? *seed : InfoDungeon::getMapSeed(), displaySize());
}

void Map::loadAssets() {
    engine::Tilemap::loadAssets(Resources::getFinalRes("res/map_assets/texture.png"),
                                Resources::getFinalRes("res/map_assets/texture.plist"));
}

void Map::doLoad(const std::string& nameToLoad, const MapFile& file) {
    auto meter = Log::startMeter("load map " + nameToLoad);
    params = ConfParser::parse(file.setup.params);
    config.merge(params);
    sendConfig();
    // Copied after the merge, so the original settings include the map's own parameters.
    originalConfig = config;
    loadAssets();
    meter.markMeter("settings");

    loadRenderer(nameToLoad, file);
    meter.markMeter("renderer");

    name = file.mapData.name;
    // Must follow loadRenderer, whose clearTiles resets the shape.
    takeShape(file.mapData.shape);
    // The tiles are not made yet, so this call just records the lines; initTiles closes the sides
    // once there are tiles to hold them.
    setBorderLines(file.mapData.border);
    refreshArea();
    takeLayers();
    initMask();
    initTiles();
    meter.markMeter("tiles");

    loadBackground();
    MapEventManager::makeMap(*this, file, nameToLoad);
    meter.markMeter("events");

    setZoom(config.scale.map);
    // Started last, so the refresh is not registered before tiles, events and zoom are in place.
    Looper::startLoop(this, &Map::refreshLightAndVisibility);
    meter.markMeter("done");
}

void Map::loadRenderer(const std::string& nameToLoad, const MapFile& file) {
    const MapData& data = file.mapData;
    // A map may name another folder for its texture; with no name given, its own is used.
    const std::string folder = "res/map/" + (data.texture.empty() ? nameToLoad : data.texture);
    // Tiles hold cells of the tilemap's grid, so they are released before the tilemap loads a new
    // one.
    clearTiles();
    try {
        tilemap->load({data.shape, kindsOf(data.tileMap), kindsOf(data.objMap), data.stacks},
                      Resources::getFinalRes(folder + "/texture.png"),
                      Resources::getFinalRes(folder + "/texture.plist"));
    } catch (const Error& error) {
        fail("map {}: {}", nameToLoad, error.what());
    }
}

// Sizes the tile list and derives the scroll area from the projection. For TOP_45 with 10 by 6
// tiles of 64 points, the width is 16 * 64 / 2 = 512 and the height 16 * 64 / 4 = 256. The last
// branch counts in `solidW` and `solidH` instead of tiles.
void Map::takeShape(const engine::GridShape& shape) {
    shape_ = shape;
    tiles_.resize(shape.cellCount());
    topType = shape.projection;
    ptPerTile = shape.ptPerTile;
    tileW = shape.tileW;
    tileH = shape.tileH;
    solidW = shape.solidW;
    solidH = shape.solidH;
    if (topType == TOP_90) {
        scrollWidth = tileW * ptPerTile;
        scrollHeight = tileH * ptPerTile;
    } else if (topType == TOP_45) {
        scrollWidth = (tileW + tileH) * ptPerTile / 2;
        scrollHeight = (tileW + tileH) * ptPerTile / 4;
    } else {
        scrollWidth = solidW * ptPerTile;
        scrollHeight = solidH * ptPerTile / 2 - ptPerTile / 4;
    }
}

void Map::takeLayers() {
    tileLayer = tilemap->getTileLayer();
    shadowLayer = tilemap->getShadowLayer();
    lightLayer = tilemap->getLightLayer();
    lowLayer = tilemap->getLowLayer();
    baseLayer = tilemap->getBaseLayer();
    highLayer = tilemap->getHighLayer();
    hudHighLayer = tilemap->getHudLayer();
    maskLayer = tilemap->getMaskLayer();
    colorMaskMap_.clear();
}

void Map::initTiles() {
    for (int column = 0; column < tileW; ++column) {
        for (int row = 0; row < tileH; ++row) {
            // A cell that is not legal keeps its empty slot, so the list can still be indexed by
            // shape.
            if (!isLegalTile(column, row)) continue;
            engine::GridCell* cell = tilemap ? tilemap->grid().getTile(column, row) : nullptr;
            tiles_[shape_.indexOf(column, row)] = make<Tile>(*this, column, row, cell);
        }
    }
    closeTileSides();
}

void Map::clearTiles() {
    // Released while the list still holds them, since forEachTile could not reach them after the
    // clear.
    forEachTile([](Tile& tile) { tile.release(); });
    shape_ = {};
    tiles_.clear();
    tileLightDirty_.clear();
}

// Replaces all earlier lines. Both ends are inclusive, and a line whose end lies before its start
// marks nothing. Mark 0 is a cell's side toward smaller y, mark 1 the one toward smaller x: a
// horizontal line from (2,3) to (4,3) sets mark 0 on three cells.
void Map::setBorderLines(std::span<const BorderLine> lines) {
    borderStack.clear();
    for (const BorderLine& line : lines) {
        for (int column = line.from.x; column <= line.to.x; ++column) {
            for (int row = line.from.y; row <= line.to.y; ++row)
                borderStack[{column, row}][line.horizontal ? 0 : 1] = true;
        }
    }
    closeTileSides();
}

/// Each tile keeps its four sides, which a path search asks for at every step.
void Map::closeTileSides() {
    // Cleared first, so sides closed by lines that are gone open again.
    forEachTile([](Tile& tile) { tile.closedSides_ = 0; });
    const auto close = [&](int column, int row, Tile::Way way) {
        if (Tile* tile = tileAt(column, row)) tile->closedSides_ |= 1 << way;
    };
    // A line is stored once but closes two tiles: mark 0 at (2,3) closes the smaller-y side of
    // (2,3) and the larger-y side of (2,2). A partner beyond the map's edge is skipped.
    for (const auto& [at, marks] : borderStack) {
        if (marks[0]) {
            close(at.x, at.y, Tile::kTowardSmallerY);
            close(at.x, at.y - 1, Tile::kTowardLargerY);
        }
        if (marks[1]) {
            close(at.x, at.y, Tile::kTowardSmallerX);
            close(at.x - 1, at.y, Tile::kTowardLargerX);
        }
    }
}

// Numbers start at 1 and loading ends at the first one that lacks a picture, ratio or scale, so
// with bg_1, bg_2 and bg_4 the last is not loaded. The child order falls as the number rises: -1,
// then -2.
void Map::loadBackground() {
    bgStack.clear();
    for (int n = 1;; ++n) {
        const Value& picture = params[fmt::format("bg_{}", n)];
        const Value& ratio = params[fmt::format("bg_ratio_{}", n)];
        const Value& scale = params[fmt::format("bg_scale_{}", n)];
        if (isEmpty(picture) || isEmpty(ratio) || isEmpty(scale)) return;
        bgStack.push_back(
            make<MapBackground>(engine::Size(width, height), picture.text(), scale.number(), ratio.number()));
        tileLayer->addChild(bgStack.back(), -n);
    }
}

// Does nothing on a map without rooms or for a tile outside them. A later event in the same room
// replaces the earlier mark.
void Map::setEventTopType(TilePos tile, const std::string& type, int eventIndex) {
    if (!top) return;
    if (const auto room = top->rooms->roomAt(tile.x, tile.y)) top->exTopType[*room] = {type, eventIndex};
}
