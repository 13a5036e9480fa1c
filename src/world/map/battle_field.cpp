/*
 * Picks the ground of a battle, fences it off, and lights and zooms the map for it. The
 * constructor collects the area with its units and empty tiles; callers then claim tiles and
 * report heights, and `close` comes last, because the zoom is worked out from the tallest height
 * reported. `close` leaves a `BattleLight` with the `BattleStage`, where the tween, later scrolls
 * and `cancelBattleLight` share it. Its tile set is also the record of what to undo, so a fenced
 * tile must be in it.
 */
#include "world/map/battle_field.h"

#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_framing.h"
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

    // The first entry for a tile wins: `insert` is false for a tile already held, so a scroll
    // cannot replace the light of the battle's own ground.
    void add(const Ref<Tile>& tile, double endLight, double objEndLight) {
        if (lightForceMap.insert(tile)) lightForceTile.push_back({tile, tile->getGroundLight(), endLight, objEndLight});
    }

    // Ground and objects both start from the tile's ground light. From 0.8 towards 0.4 and 0.6, a
    // share of 0.5 gives 0.6 and 0.7.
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
    : map_(map), range_(range), spread_(MapUtils::spreadArea(map, map.battleCenterTile(), {range, kStepLimit})),
      area_(spread_.area) {
    WarMachine::setAreaTileMap(spread_.area);
    WarMachine::setBorderTiles(spread_.border);
    for (const Ref<Tile>& tile : spread_.area) {
        tile->setInview(true);
        tile->setUnitActive(true);
        std::vector<Ref<Unit>> units = tile->getUnitArr();
        // Dead heroes are dropped before the test for emptiness, so a tile that holds nobody else
        // counts as free.
        if (!takesDeadHeroes) std::erase_if(units, isDeadHero);
        if (units.empty()) free_.push_back(tile);
        for (const Ref<Unit>& unit : units) {
            // A unit met on several tiles is kept once, at its first place, so the order follows
            // the spread.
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
        // Only a strictly shorter distance replaces the choice, so among equals the tile that
        // comes first in the spread wins.
        if (holds(*tile, size) && (!nearest || distanceTo(tile) < distanceTo(nearest))) nearest = tile;
    }
    std::erase(free_, nearest);
    return nearest;
}

void BattleField::makeRoomFor(const Unit& unit, double height) {
    // With 64 points per tile, a unit of size 2 and height 100 counts for 100 - 2 * 64 / 4 = 68.
    tallest_ = std::max(tallest_, height - unit.size * map_.ptPerTile / 4);
}

void BattleField::close(Callback<void()> onArrived) {
    for (const Ref<Tile>& tile : spread_.out) {
        tile->setForceWalk(kFence, kFenceWalk);
        tile->setUnitActive(false);
    }
    const Ref<BattleLight> light = dim();
    moveViewIn(std::move(onArrived));
    for (const Ref<Tile>& tile : light->lightForceMap) tile->fadeoutAssets();
}

Ref<BattleLight> BattleField::dim() {
    BattleStage& stage = map_.battle();
    const auto light = make<BattleLight>();
    for (const Ref<Tile>& tile : spread_.area)
        light->add(tile, stage.getBattleTileLight(*tile), stage.getBattleTileLight(*tile));
    // Outside, the ground gets half the light of the objects on it. These entries are also how
    // `cancelBattleLight` finds the fence again.
    for (const Ref<Tile>& tile : spread_.out)
        light->add(tile, stage.getBattleTileLight(*tile) / 2, stage.getBattleTileLight(*tile));
    const auto settle = [light, map = weakOf(&map_)] {
        light->apply(1);
        map->battle().endPreparing();
    };
    light->tween =
        MapFrameManager::tween(kPrepareFrames, 0, 1, "outQuad", settle, [light](double share) { light->apply(share); });
    stage.takeLight(light);
    return light;
}

void BattleField::moveViewIn(Callback<void()> onArrived) {
    const double raise = tallest_ + kHeadroom;
    // For range 4, 64 points per tile and a raise of 80, the field needs 9 * 32 + 80 = 368 points;
    // a map height of 736 at scale 1 gives zoom 2.
    map_.battle().setBattleZoom(map_.height / ((range_ * 2 + 1) * (map_.ptPerTile / 2) + raise) /
                                map_.config.scale.map);
    map_.tweenViewZoom(map_.battleZoom(), kPrepareFrames, {}, true);
    const MapPoint center = map_.tileToMap(map_.battleCenterTile());
    // The battle can end while the view is still moving; then the fight must not start.
    const auto startUnlessCalledOff = [map = weakOf(&map_), onArrived] {
        if (map->isBattle()) onArrived();
    };
    // Those who fight stand in what the HUD's panels leave free, so that a boss at the field's edge is not behind one.
    const MapPoint look{center.x - raise, center.y - raise};
    std::vector<MapPoint> fighters;
    for (const Ref<Unit>& unit : involved_) fighters.push_back(unit->position());
    map_.setFrameShift(MapFraming::shiftToShow(map_, look, fighters, map_.battleZoom()));
    const MapPoint aim = map_.framed(look, map_.battleZoom());
    map_.tweenScrollTo(aim.x, aim.y, {.frames = kPrepareFrames, .onComplete = startUnlessCalledOff, .noFix = true});
    map_.setMaskPosition(center.x, center.y);
}

double BattleStage::getBattleTileLight(const Tile& tile) const {
    const MapConfig& config = map_.config;
    // 1.1 at the centre, 1 one tile away, about 0.5 at six tiles and 0 near eleven.
    const double nearness = 1.1 - 0.1 * std::hypot(tile.x - battleCenterTile_->x, tile.y - battleCenterTile_->y);
    // Past that the base turns negative, and `pow` with a fractional exponent would give NaN.
    if (nearness <= 0) return config.light.min;
    return std::min(1.0, std::max(config.light.min, std::pow(nearness, config.light.decay)));
}

void BattleStage::takeLight(const Ref<BattleLight>& light) {
    light_ = light;
}

void BattleStage::lightWindow() {
    if (!light_) return;
    const Map& map = map_;
    const double perTile = map.ptPerTile;
    // The floor matters left of and above the origin: -0.5 belongs to tile -1, where a bare cast
    // would give 0.
    const TilePos cell =
        map.tileToArea({static_cast<int>(std::floor(map.x / perTile)), static_cast<int>(std::floor(map.y / perTile))});
    const std::optional<TilePos> before = std::exchange(light_->preArea, cell);
    const auto darken = [this, &map](int column, int row) {
        const TilePos place = map.areaToTile({column, row});
        if (const auto tile = map.getTile(place.x, place.y)) {
            light_->add(tile, map.config.light.min / 2, map.config.light.min);
        }
    };
    const int side = map.areaWidth / 2 + toInteger(map.config.engine.side_buff);
    const int above = map.areaHeight / 2 + toInteger(map.config.engine.top_buff);
    const int below = map.areaHeight / 2 + toInteger(map.config.engine.bottom_buff);
    const TilePos from = before.value_or(cell);
    MapUtils::dirtyRect(cell.x - from.x, cell.y - from.y, cell.x - side, cell.x + side, cell.y - above, cell.y + below,
                        darken, !before);
}

void BattleStage::cancelBattleLight() {
    // Emptying `light_` first makes a second call do nothing.
    const Ref<BattleLight> light = std::exchange(light_, {});
    if (!light) return;
    // The tween stops first, or its next step would force the light again on tiles just released.
    MapFrameManager::stopTween(light->tween);
    for (const Ref<Tile>& tile : light->lightForceMap) {
        tile->fadeinAssets();
        tile->removeLightForce();
        tile->removeForceWalk(kFence);
        map_.addTileLightDirty(*tile);
    }
}
