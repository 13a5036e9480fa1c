#pragma once

#include "driver/grid_map.h"
#include "driver/screen_fixture.h"
#include "runtime/looper.h"

/// A scene with its clock, in which one map at a time is the current one.
class MapFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Looper::setOwner(scene().get());
    }

    /// A map of the pack.
    void loadMap(const std::string& name) {
        leaveMap();
        map = scene()->add<Map>();
        Map::current = map;
        map->load(name);
    }

    void loadFile(const MapFile& file) {
        leaveMap();
        map = showMap(*scene(), file);
    }

    /// See `gridMapFile`.
    void loadGrid(const std::vector<std::string>& rows) { loadFile(gridMapFile(rows)); }
    void loadOpenGround(int side) { loadGrid(std::vector(side, std::string(side, '.'))); }

    void leaveMap() {
        if (map) std::exchange(map, {})->removeFromParent();
    }

    Ref<Tile> tile(int column, int row) const { return map->getTile(column, row); }

    /// A clip without a model, which enters its tile as a unit would.
    template <class T>
    Ref<T> placeUnit(int column, int row, const std::string& type = "hero") {
        const auto unit = make<T>(type);
        const MapPoint point = map->tileToMap(column, row);
        unit->noRetile = true;
        unit->speed = 1;
        unit->display(map, point.x, point.y);
        unit->tile = tile(column, row);
        unit->tile->addUnit(*unit);
        return unit;
    }

    Ref<Map> map;
};
