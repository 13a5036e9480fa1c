#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_utils.h"
#include "world/story/drama_code.h"

namespace DramaManager {
namespace {

/// Tile by tile, as if the map were empty and all of it seen.
Path openPath(const Ref<Tile>& from, const Ref<Tile>& to) {
    const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
    const MapSwitch unforced(Map::NO_FORCE_WALK, true);
    const MapSwitch anywhere(Map::walkOnVislble, false);
    return theMap()->findPath(from, to, {.smoothLevel = 0});
}

double distance(const Tile& a, const Tile& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void markScreenOut(const Args& args) {
    const auto near = args.tile(2);
    const auto outside = MapUtils::getScreenOutTile(args.unitTile(1), *near, args.number(3, 0));
    saveUnitTile(args.text(0), outside ? outside : near);
}

void markPathPercent(const Args& args) {
    const auto from = args.tile(1);
    const auto to = args.tile(2);
    const double least = distance(*from, *to) * args.number(3, 1) / 100;
    for (const Ref<Tile>& tile : openPath(from, to)) {
        if (distance(*from, *tile) >= least) return saveUnitTile(args.text(0), tile);
    }
}

void markBetweenUnits(const Args& args) {
    saveUnitTile(args.text(0), MapUtils::getBattleCenter(args.unitTile(1), args.unitTile(2)));
}

void markPathLength(const Args& args) {
    const Path path = openPath(args.tile(1), args.tile(2));
    if (path.empty()) return;
    const double place = std::clamp(args.number(3, 1), 1.0, static_cast<double>(path.size()));
    saveUnitTile(args.text(0), path[static_cast<std::size_t>(place) - 1]);
}

constexpr Code kMarkCodes[] = {
    {"save-unit-position", [](const Args& args) { saveUnitTile(args.text(1), args.clip(0)->tile); }},
    {"mark-tile-screen-out", markScreenOut},
    {"mark-tile-path-percent", markPathPercent},
    {"mark-tile-between-unit", markBetweenUnits},
    {"mark-tile-path-len", markPathLength},
};

}

std::span<const Code> tileMarkCodes() {
    return kMarkCodes;
}

}
