/*
 * Answers two questions about a skill: where it may be aimed (`getRangeArea`) and which tiles an
 * aim covers (`getAffectTiles`). Diamonds, squares and circles are counted in tile steps around a
 * tile, while cones and lines are measured in map points from the caster. Results are cut down to
 * the battle's area held by `WarMachine`, unless the caller of `getRangeArea` waives that. The
 * walking tests at the end look at a unit's whole footprint rather than at one tile.
 */
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "world/battle/skill_shape.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"

#include <numbers>

SkillShape::SkillShape(const Row& skill) : type(affectTypeOf(skill)) {
    const Cell size = skill["affect_range"];
    if (size.isNumber()) {
        radius = size.number();
        return;
    }
    // A text such as "3,90" gives radius 3 and breadth 90. A cone takes the breadth as its full
    // opening in degrees, a line as its width in tiles.
    const std::vector<std::string> parts = StringUtil::split(size.text(), ",");
    if (!parts.empty()) radius = toNumber(parts[0]).value_or(0);
    if (parts.size() > 1) breadth = toNumber(parts[1]).value_or(0);
}

namespace SkillManager {
namespace {

using std::numbers::pi;

// Halves go up for negative values too: -2.5 becomes -2, where `std::round` would give -3.
double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

/// By how many tiles the caster is wider than one.
int extraWidth(Caster& caster) {
    const CombatUnit* unit = caster.asUnit();
    return unit ? unit->size - 1 : 0;
}

/// The tiles at offsets from `low` to `high` that pass the test, column by column.
template <class Test>
TileList scan(const Tile& center, int low, int high, Test test) {
    const Ref<Map> map = center.map.lock();
    TileList tiles;
    for (int dx = low; dx <= high; ++dx) {
        for (int dy = low; dy <= high; ++dy) {
            // Offsets beyond the map's edge give null and are skipped, so callers need not clip
            // their range.
            const Tile* tile = map->tileAt(center.x + dx, center.y + dy);
            if (tile && test(*tile, dx, dy)) tiles.push_back(map->getTile(tile->x, tile->y));
        }
    }
    return tiles;
}

/// Each tile with the block of `extra` more columns and rows beyond it, in sort order.
TileList widenedAndSorted(TileList tiles, int extra) {
    if (extra > 0) {
        // The blocks of neighbouring tiles overlap, and the set keeps each tile once. With `extra`
        // 1, tile (4, 4) brings (4, 4), (4, 5), (5, 4) and (5, 5).
        TileSet wide;
        for (const Ref<Tile>& tile : tiles) {
            for (const Ref<Tile>& part : scan(*tile, 0, extra, [](auto&&...) { return true; })) wide.insert(part);
        }
        tiles = wide.tiles();
    }
    std::ranges::sort(tiles, {}, [](const Ref<Tile>& tile) -> const Tile::SortTag& { return tile->sortTag; });
    return tiles;
}

TileList diamond(const Tile& center, double radius, int extra) {
    const int reach = toInteger(radius);
    // Counts steps along both axes: radius 2 covers 13 tiles.
    const auto isInside = [radius](const Tile&, int dx, int dy) { return std::abs(dx) + std::abs(dy) <= radius; };
    return widenedAndSorted(scan(center, -reach, reach, isInside), extra);
}

// While a circle or a square spreads, it is that of the last whole radius reached.

TileList circle(const Tile& center, double radius, int extra) {
    const int reach = toInteger(radius);
    // The distance is rounded before it is compared. For radius 2, offset (2, 1) lies at 2.24 and
    // is in, while (2, 2) lies at 2.83, becomes 3 and is out.
    const auto isInside = [reach](const Tile&, int dx, int dy) {
        return roundHalfUp(std::sqrt(dx * dx + dy * dy)) <= reach;
    };
    return widenedAndSorted(scan(center, -reach, reach, isInside), extra);
}

TileList square(const Tile& center, double radius, int extra) {
    const int reach = toInteger(radius);
    // A wide caster extends the square on the high side only: radius 1 and `extra` 1 give offsets
    // -1 to 2, a block of 4 by 4.
    return scan(center, -reach, reach + extra, [](auto&&...) { return true; });
}

TileList withinArea(TileList tiles) {
    std::erase_if(tiles, [](const Ref<Tile>& tile) { return !WarMachine::checkAreaTileMap(*tile); });
    return tiles;
}

TileList wholeArea() {
    const TileSet* area = WarMachine::getAreaTileMap();
    return area ? area->tiles() : TileList();
}

/// Where cones and lines start.
MapPoint gridCenter(Caster& caster) {
    if (const CombatUnit* unit = caster.asUnit()) return unit->getGridCenter();
    return caster.casterMap()->toTileCenter(caster.casterPosition());
}

TileList cone(Caster& caster, double direction, double radius, double opening) {
    const CombatUnit* unit = caster.asUnit();
    const Ref<Tile> center = unit ? unit->getCenterTile() : caster.casterTile();
    if (!center) return {};
    const Ref<Map> map = caster.casterMap();
    const MapPoint apex = gridCenter(caster);
    // Degrees to radians and halved in one step: an opening of 90 allows a quarter of pi to either
    // side.
    const double halfOpening = opening * pi / 360;
    // One tile more than the radius needs, as the apex need not lie on the centre of the scanned
    // tile; the distance test then decides.
    const int reach = toInteger(std::ceil(radius)) + 1;
    return withinArea(scan(*center, -reach, reach, [&](const Tile& tile, int, int) {
        const MapPoint point = map->tileToMap(tile);
        // The apex has no direction of its own, so it is let in before the angle is asked.
        return point == apex || (getInangle(angleBetween(apex, point), direction) <= halfOpening &&
                                 pixelDistance(apex, point) <= radius * map->ptPerTile);
    }));
}

/// The cone along the nearest of the eight directions, where that loses no tile.
TileList snappedCone(Caster& caster, double direction, double radius, double opening) {
    constexpr double kEighthTurn = pi / 4;
    const TileList aimed = cone(caster, direction, radius, opening);
    const TileList snapped = cone(caster, roundHalfUp(direction / kEighthTurn) * kEighthTurn, radius, opening);
    // The snapped cone may cover more than the aimed one, but is taken only if it holds all of its
    // tiles. An aim at 50 degrees tries 45.
    return compareTilesInclude(aimed, snapped) ? snapped : aimed;
}

AffectTiles directedTiles(Caster& caster, const SkillShape& shape, const Tile& aim, bool snaps) {
    const Ref<Map> map = aim.map.lock();
    const MapPoint start = gridCenter(caster);
    // The aim gives a direction only: cone and line reach their full radius, however near the
    // aimed tile is.
    const double direction = angleBetween(start, map->tileToMap(aim));
    if (!shape.isLine()) return {.tiles = (snaps ? snappedCone : cone)(caster, direction, shape.radius, shape.breadth)};
    const MapPoint end = pointAlong(start, direction, shape.radius * map->ptPerTile);
    return {.tiles = getLine(start, end, shape.breadth * map->ptPerTile), .endPoint = end};
}

bool summonsSolidAtAim(const Row& skill) {
    return isSummon(skill) && skill.number("summon_entity") > 0 &&
           SUMMON_TIME(skill.integer("summon_time")) == SUMMON_TIME::AFFECT;
}

TileList tilesInRange(Caster& caster, const Row& skill, std::optional<double> fixedAdditionalRange) {
    double range = getRange(caster, skill);
    // A negative range means the whole battle area.
    if (range < 0) return wholeArea();
    const CombatUnit* unit = caster.asUnit();
    // A range of 0 gets no addition, so such a skill stays on the caster's own tiles.
    if (range > 0) range += fixedAdditionalRange.value_or(unit ? unit->additionalRange : 0);
    const Ref<Tile> center = caster.casterTile();
    return center ? diamond(*center, range, extraWidth(caster)) : TileList();
}

/// Whether every cell of the footprint passes; one that is off the map is null.
template <class Test>
bool wholeFootprint(const Tile& anchor, int size, Test test) {
    const Ref<Map> map = anchor.map.lock();
    for (int dx = 0; dx < size; ++dx) {
        for (int dy = 0; dy < size; ++dy) {
            if (!test(map->tileAt(anchor.x + dx, anchor.y + dy))) return false;
        }
    }
    return true;
}

}

double getRange(const Caster& caster, const Row& skill) {
    const double range = skill.number("range");
    // Zero and negative ranges have meanings of their own, which "range_add" must not shift.
    const bool isRangedAttack = range > 0 && skill.integer("type") == SkillKind::kAttack;
    return isRangedAttack ? range + caster.casterAttrs()["range_add"] : range;
}

RangeArea getRangeArea(Caster& caster, const Row& skill, bool noCheckArea, std::optional<double> fixedAdditionalRange) {
    const bool leaps = skill.isSet("is_jump");
    const bool needsRoom = summonsSolidAtAim(skill);
    RangeArea area;
    for (const Ref<Tile>& tile : tilesInRange(caster, skill, fixedAdditionalRange)) {
        // Tiles outside the area or barred to a leap appear in neither list. Those that are in
        // reach but taken go to `disabled`, so the caller can tell the two cases apart.
        if (!noCheckArea && !WarMachine::checkAreaTileMap(*tile)) continue;
        if (leaps && !caster.checkPathLimited(*tile)) continue;
        const bool isTaken = (leaps && !isTileWalkable(*tile, caster.asUnit())) || (needsRoom && !tile->isEmptyUnit());
        (isTaken ? area.disabled : area.legal).push_back(tile);
    }
    return area;
}

AffectTiles getAffectTiles(Caster& caster, const Row& skill, const Ref<Tile>& aim, const AffectOptions& options) {
    SkillShape shape(skill);
    // Decided before the aim is looked at, since this type needs none.
    if (shape.type == AffectType::kWholeArea) return {.tiles = wholeArea()};
    if (!aim) return {};
    shape.radius = options.radius.value_or(shape.radius);
    if (shape.isDirected()) {
        // Snapping is for casts that a player aims by direction; automatic ones keep the exact
        // angle.
        return directedTiles(caster, shape, *aim, !options.isAuto && selectTypeOf(skill) == SelectType::kDirection);
    }
    switch (shape.type) {
    case AffectType::kSingle: return {.tiles = withinArea({aim})};
    case AffectType::kDiamond: return {.tiles = withinArea(diamond(*aim, shape.radius, extraWidth(caster)))};
    case AffectType::kSquare: return {.tiles = withinArea(square(*aim, shape.radius, extraWidth(caster)))};
    case AffectType::kCircle: return {.tiles = withinArea(circle(*aim, shape.radius, extraWidth(caster)))};
    default: return {};
    }
}

// Asks whether `second` holds all of `first`; an empty `first` gives true.
bool compareTilesInclude(const TileList& first, const TileList& second) {
    const TileSet outer(second);
    return std::ranges::all_of(first, [&](const Ref<Tile>& tile) { return outer.contains(tile); });
}

TileList getLine(MapPoint from, MapPoint to, double width) {
    const TileSet* area = WarMachine::getAreaTileMap();
    if (!area || area->empty()) return {};
    const Ref<Map> map = area->tiles().front()->map.lock();

    const double angle = angleBetween(from, to);
    const MapPoint corner = pointAlong(from, angle + pi / 2, width / 2);
    const MapPoint farCorner = pointAlong(to, angle + pi / 2, width / 2);
    const MapPoint sideCorner = pointAlong(from, angle + 3 * pi / 2, width / 2);
    const double turn = angleBetween(corner, farCorner);
    // Turns a point into the strip's own coordinates: origin at `corner`, x along the line, y
    // across it. For a line from (0, 0) to (100, 0) of width 20, `corner` is (0, 10), `length` 100
    // and `side` -20; a tile at (50, 0) becomes (50, -10) and is in.
    const auto inStrip = [&](MapPoint point) { return rotatePoint(point.x - corner.x, point.y - corner.y, turn); };
    const double length = inStrip(farCorner).x;
    const double side = inStrip(sideCorner).y;

    TileList tiles;
    for (const Ref<Tile>& tile : *area) {
        const MapPoint at = inStrip(map->tileToMap(*tile));
        if (at.x >= 0 && at.x <= length && at.y >= side && at.y <= 0) tiles.push_back(tile);
    }
    return tiles;
}

MapPoint rotatePoint(double x, double y, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // Rounded to whole points, so that a tile exactly on the strip's edge is not lost to a tiny
    // error of the sine or cosine.
    return {roundHalfUp(x * cosine + y * sine), roundHalfUp(y * cosine - x * sine)};
}

double getInangle(double first, double second) {
    const double difference = std::abs(first - second);
    // Takes the shorter way round: 0.1 and 2 pi - 0.1 are 0.2 apart. The two directions must
    // differ by no more than a full turn.
    return difference > pi ? 2 * pi - difference : difference;
}

bool checkTileWalkable(const Unit& unit, const Tile& tile) {
    return wholeFootprint(tile, unit.size, [&](const Tile* part) {
        // A cell off the map fails here, whereas `isTileWalkable` lets it pass.
        return part && (!WarMachine::on() || WarMachine::checkAreaTileMap(*part)) &&
               part->getWalkable(unit.walkLevel, &unit);
    });
}

bool isTileWalkable(const Tile& tile, Unit* unit, bool noUnitBlock) {
    // Has to be a named object, so that it lives until the footprint test below is done.
    const MapSwitch blocking(Map::NO_UNIT_BLOCK, noUnitBlock);
    const int walkLevel = unit ? unit->walkLevel : 1;
    return wholeFootprint(tile, unit ? unit->size : 1,
                          [&](const Tile* part) { return !part || part->getWalkable(walkLevel, unit, true); });
}

Ref<Tile> findRandomTile(const CombatUnit& caster, const Row& skill, Random* random) {
    if (!caster.tile) return {};
    const double range = skill.number("range");
    TileList tiles = wholeArea();
    std::erase_if(tiles, [&](const Ref<Tile>& tile) {
        // Counts a diagonal step as one, so the reach is a square, unlike the diamond of
        // `tilesInRange`.
        const int steps = std::max(std::abs(tile->x - caster.tile->x), std::abs(tile->y - caster.tile->y));
        return (range >= 0 && steps > range) || !tile->getWalkable(caster.walkLevel, &caster);
    });
    // Leaves before the draw, so a search without a result does not advance the generator.
    if (tiles.empty()) return {};
    const int count = static_cast<int>(tiles.size());
    // The draw runs from 1 and the index from 0: with 5 tiles, 1 to 5 become 0 to 4. Without a
    // generator the pick does not follow the battle's seed.
    return checkedAt(tiles, (random ? random->getInt(1, count) : Unseeded::nextInt(1, count)) - 1);
}

}
