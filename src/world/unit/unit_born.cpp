// How a unit makes its entrance into a battle.
#include "runtime/geom_plane.h"
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/unit.h"

namespace {

using engine::Ease;

enum BornType { kDrop = 1, kSoftDrop = 2, kFromEdge = 3, kFromEdgeToo = 4 };

constexpr double kFadeFrames = 15;
constexpr double kDropHeight = 300;
constexpr double kDropFrames = 30;
constexpr int kLeapTiles = 3;
constexpr double kLeapSpeed = 8;
constexpr double kLeapHeight = 25;

// The zero-length fade hides the unit at once, so the second one climbs from 0 to 255 whatever its
// opacity was before.
void fadeIn(Unit& unit) {
    unit.getEffectGen()->fadeTo(0, 0);
    unit.getEffectGen()->fadeTo(kFadeFrames, 255);
}

/// For so long it neither thinks nor can be hit.
void spare(Unit& unit, double frames) {
    // Adds to a think start that still lies ahead instead of replacing it: at frame 100, with a
    // start of 120 and 30 frames to spare, it thinks from 150, while `godTime` is 130.
    unit.thinkStartTime = std::max<double>(unit.thinkStartTime, WarMachine::frame()) + frames;
    unit.godTime = WarMachine::frame() + frames;
}

// The unit is lifted to full height in no time before the timed fall is queued. The fade takes 15
// of the 30 frames, so it is fully visible halfway through the fall.
void dropIn(Unit& unit, Ease curve) {
    unit.getEffectGen()->zmove(0, kDropHeight);
    fadeIn(unit);
    unit.getEffectGen()->zmove(kDropFrames, 0, curve);
    spare(unit, kDropFrames);
}

// Digs at most three steps from the edge tile and picks, of the candidates offered, the one
// nearest to the centre tile. `unfenced` has to stay in scope until `digPath` returns.
Path wayInward(const Unit& unit, const Ref<Tile>& edge) {
    const Ref<Tile> center = WarMachine::getCenterTile();
    const auto nearest = [&](const TileList& candidates) -> Ref<Tile> {
        const auto distanceOf = [&](const Ref<Tile>& at) {
            return GeomPlane::distance(at->x, at->y, center->x, center->y);
        };
        return candidates.empty() ? nullptr : std::ranges::min(candidates, {}, distanceOf);
    };
    const MapSwitch unfenced(Map::NO_BORDER, true);
    return unit.map->digPath(edge, {.walkLevel = unit.walkLevel,
                                    .size = unit.size,
                                    .maxStep = kLeapTiles,
                                    .area = WarMachine::getAreaTileMap(),
                                    .occupiedCheckUnit = [](const Tile&, const TileUnits&) { return true; },
                                    .bestFunc = nearest});
}

// With no empty border tile it returns before the fade, and so before a random index would be
// drawn from 0 to -1. With no way inward the unit still fades in, but where it already stands.
// Otherwise it is drawn at the edge before the jump to the last tile of the way, and is spared for
// twice what `jump` returns.
void leapIn(Unit& unit) {
    TileList vacant = WarMachine::getBorderTiles();
    std::erase_if(vacant, [](const Ref<Tile>& tile) { return !tile->isEmpty(); });
    if (vacant.empty()) return;
    const Ref<Tile> edge = vacant[Unseeded::nextInt(0, static_cast<int>(vacant.size()) - 1)];
    fadeIn(unit);

    const Path way = wayInward(unit, edge);
    if (way.empty()) return;
    const MapPoint start = unit.map->tileToMap(edge);
    unit.draw(start.x, start.y, true);
    unit.setAction("walk");
    const auto land = [&unit] { unit.setAction("idle"); };
    spare(unit, 2 * unit.jump(unit.map->tileToMap(way.back()), kLeapSpeed, kLeapHeight, land));
}

}

// The start action and the row's effect do not depend on `born_type`; a type outside the four adds
// no movement, fade or spared time.
void Unit::bornEffect() {
    if (hasAction("start")) playOnce("start");
    if (data.isSet("born_effect")) getEffectGen()->castEffect(data.text("born_effect"));
    switch (data.integer("born_type")) {
    case kDrop: return dropIn(*this, Ease::InQuad);
    case kSoftDrop: return dropIn(*this, Ease::InOutQuad);
    case kFromEdge:
    case kFromEdgeToo: return leapIn(*this);
    default: return;
    }
}
