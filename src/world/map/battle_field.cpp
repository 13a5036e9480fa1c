#include "world/map/battle_field.h"

#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"

#include <cmath>

/// The light that a battle forces on tiles.
struct BattleLight {
    struct Entry {
        Ref<Tile> tile;
        double startLight = 0;
        double endLight = 0;
        double objEndLight = 0;
    };

    void add(const Ref<Tile>& tile, double endLight, double objEndLight) {
        if (lightForceMap.insert(tile)) lightForceTile.push_back({tile, tile->getGroundLight(), endLight, objEndLight});
    }

    void apply(double share) const {
        for (const auto& [tile, start, ground, objects] : lightForceTile) {
            tile->setLightForce(std::lerp(start, ground, share), std::lerp(start, objects, share));
        }
    }

    std::vector<Entry> lightForceTile;
    TileSet lightForceMap;
    /// The cell of the area grid that the view was on at its last scroll.
    std::optional<TilePos> preArea;
    TweenId tween;
};

namespace {

constexpr double kPrepareFrames = 45;
constexpr int kStepLimit = 10000;
constexpr double kHeadroom = 20;
constexpr char kFence[] = "battle";
constexpr int kFenceWalk = 2;

bool isDeadHero(const Ref<Unit>& unit) {
    const auto hero = unit->type == "hero" ? unit.as<CombatUnit>() : nullptr;
    return hero && hero->isDead();
}

}

BattleField::BattleField(Map& map, int range, bool takesDeadHeroes)
    : map_(map), range_(range), spread_(MapUtils::spreadArea(map, map.battleCenterTile, {range, kStepLimit})),
      area_(spread_.area) {
    WarMachine::setAreaTileMap(spread_.area);
    WarMachine::setBorderTiles(spread_.border);
    for (const Ref<Tile>& tile : spread_.area) {
        tile->setInview(true);
        tile->setUnitActive(true);
        std::vector<Ref<Unit>> units = tile->getUnitArr();
        if (!takesDeadHeroes) std::erase_if(units, isDeadHero);
        if (units.empty()) free_.push_back(tile);
        for (const Ref<Unit>& unit : units) {
            if (std::ranges::find(involved_, unit) == involved_.end()) involved_.push_back(unit);
        }
    }
}

bool BattleField::holds(const Tile& corner, int size) const {
    for (int x = corner.x; x < corner.x + size; ++x) {
        for (int y = corner.y; y < corner.y + size; ++y) {
            if (!area_.contains(map_.getTile(x, y))) return false;
        }
    }
    return true;
}

Ref<Tile> BattleField::takeFreeTile(const Tile& near, int size) {
    const auto distanceTo = [&](const Ref<Tile>& tile) { return std::hypot(tile->x - near.x, tile->y - near.y); };
    Ref<Tile> nearest;
    for (const Ref<Tile>& tile : free_) {
        if (holds(*tile, size) && (!nearest || distanceTo(tile) < distanceTo(nearest))) nearest = tile;
    }
    std::erase(free_, nearest);
    return nearest;
}

void BattleField::makeRoomFor(const Unit& unit, double height) {
    tallest_ = std::max(tallest_, height - unit.size * map_.ptPerTile / 4);
}

void BattleField::close(Callback<void()> onArrived) {
    for (const Ref<Tile>& tile : spread_.out) {
        tile->setForceWalk(kFence, kFenceWalk);
        tile->setUnitActive(false);
    }
    dim();
    moveViewIn(std::move(onArrived));
    for (const Ref<Tile>& tile : map_.battleLight->lightForceMap) tile->fadeoutAssets();
}

void BattleField::dim() {
    const auto light = make<BattleLight>();
    for (const Ref<Tile>& tile : spread_.area)
        light->add(tile, map_.getBattleTileLight(*tile), map_.getBattleTileLight(*tile));
    for (const Ref<Tile>& tile : spread_.out)
        light->add(tile, map_.getBattleTileLight(*tile) / 2, map_.getBattleTileLight(*tile));
    const auto settle = [light, map = weakOf(&map_)] {
        light->apply(1);
        map->isBattlePrepare = false;
    };
    light->tween =
        MapFrameManager::tween(kPrepareFrames, 0, 1, "outQuad", settle, [light](double share) { light->apply(share); });
    map_.battleLight = light;
}

void BattleField::moveViewIn(Callback<void()> onArrived) {
    const double raise = tallest_ + kHeadroom;
    map_.battleZoom = map_.height / ((range_ * 2 + 1) * (map_.ptPerTile / 2) + raise) / map_.config.scale.map;
    map_.tweenViewZoom(map_.battleZoom, kPrepareFrames, {}, true);
    const MapPoint center = map_.tileToMap(map_.battleCenterTile);
    const auto startUnlessCalledOff = [map = weakOf(&map_), onArrived] {
        if (map->isBattle) onArrived();
    };
    map_.tweenScrollTo(center.x - raise, center.y - raise,
                       {.frames = kPrepareFrames, .onComplete = startUnlessCalledOff, .noFix = true});
    map_.setMaskPosition(center.x, center.y);
}

double Map::getBattleTileLight(const Tile& tile) const {
    const double nearness = 1.1 - 0.1 * std::hypot(tile.x - battleCenterTile->x, tile.y - battleCenterTile->y);
    if (nearness <= 0) return config.light.min;
    return std::min(1.0, std::max(config.light.min, std::pow(nearness, config.light.decay)));
}

void Map::lightBattleWindow() {
    if (!battleLight) return;
    const TilePos cell =
        tileToArea({static_cast<int>(std::floor(x / ptPerTile)), static_cast<int>(std::floor(y / ptPerTile))});
    const std::optional<TilePos> before = std::exchange(battleLight->preArea, cell);
    const auto darken = [this](int column, int row) {
        const TilePos place = areaToTile({column, row});
        if (const auto tile = getTile(place.x, place.y)) battleLight->add(tile, config.light.min / 2, config.light.min);
    };
    const int side = areaWidth / 2 + toInteger(config.engine.side_buff);
    const int above = areaHeight / 2 + toInteger(config.engine.top_buff);
    const int below = areaHeight / 2 + toInteger(config.engine.bottom_buff);
    const TilePos from = before.value_or(cell);
    MapUtils::dirtyRect(cell.x - from.x, cell.y - from.y, cell.x - side, cell.x + side, cell.y - above, cell.y + below,
                        darken, !before);
}

void Map::cancelBattleLight() {
    const Ref<BattleLight> light = std::exchange(battleLight, {});
    if (!light) return;
    MapFrameManager::stopTween(light->tween);
    for (const Ref<Tile>& tile : light->lightForceMap) {
        tile->fadeinAssets();
        tile->removeLightForce();
        tile->removeForceWalk(kFence);
        addTileLightDirty(*tile);
    }
}
