/*
 * Holds the state of the map effects that shake, lift or slide the ground, and runs story strings
 * that name effects. A public call fills in its part of the state and starts a loop on the map's
 * frame clock; the loop advances that part each tick, writes the result to the map, and in the
 * case of quakes and shocks stops itself when done. The address of the state is the owner under
 * which these loops are registered. `setMap` has to come before an effect that touches the map.
 */
#include "world/map/map_effect.h"

#include "base/error.h"
#include "runtime/cell.h"
#include "runtime/geom_plane.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "world/map/map.h"
#include "world/map/map_effect_state.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>

namespace MapEffect {
namespace {

using std::numbers::pi;

// `displacement` is the signed distance along `direction`, and `speed` is its change per frame.
struct Quake : QuakeOptions {
    double displacement = 0;
    double speed = 0;
    double direction = -pi / 2;
};

// `radius` is the outer edge of the ring; the inner edge lies `thickness` behind it.
struct Shock : ShockOptions {
    std::optional<MapPoint> center;
    double radius = 0;
};

struct LayerScroll {
    MapPoint shift;
    double loopTime = 0;
    double counter = 0;
    engine::Vec2 start;
};

struct State {
    Weak<Map> map;
    Quake quake;
    std::map<std::string, Shock> shocks;
    LayerScroll layerScroll;
} state;

// Kept out of `State` so that `clear` does not reset it between maps.
bool disabled = false;

/// The parameters of one code of an effect string.
class Parameters {
public:
    explicit Parameters(std::string_view text) : items_(StringUtil::split(text, ",")) {}

    // A missing parameter reads as empty text, so an effect string may leave out trailing ones
    // that have a fallback.
    std::string text(size_t index) const { return index < items_.size() ? items_[index] : std::string(); }
    double number(size_t index, double fallback) const { return toNumber(text(index)).value_or(fallback); }

    double number(size_t index) const {
        if (const auto value = toNumber(text(index))) return *value;
        fail("parameter {} of a map effect must be a number", index + 1);
    }

    // Clamped before the cast, because converting a double beyond the range of int is undefined.
    int tile(size_t index) const { return static_cast<int>(std::clamp(number(index), -1.0, 65535.0)); }

private:
    std::vector<std::string> items_;
};

const std::map<std::string_view, void (*)(const Parameters&)> kCodes = {
    {"quake",
     [](const Parameters& p) {
         const QuakeOptions usual;
         quake({.range = p.number(0, usual.range),
                .frequency = p.number(1, usual.frequency),
                .lasting = p.number(2, usual.lasting),
                .decay = p.number(3, usual.decay)});
     }},
    {"tileLayerScroll", [](const Parameters& p) { tileLayerScroll(p.number(0), p.number(1), p.number(2)); }},
    {"stopTileLayerScroll", [](const Parameters&) { stopTileLayerScroll(); }},
    {"collapseReady",
     [](const Parameters& p) { collapseReady(p.tile(0), p.tile(1), p.tile(2), p.tile(3), p.text(4)); }},
    {"collapse", [](const Parameters& p) { collapse(p.tile(0), p.tile(1), p.number(2), p.number(3)); }},
    {"lightning", [](const Parameters& p) { lightning(p.number(0, kFullFlash), p.number(1, kFlashFrames)); }},
    {"natureLightning", [](const Parameters& p) { natureLightning(p.number(0, kFullFlash)); }},
};

void layerScrollLoop(const Tick& tick) {
    LayerScroll& scroll = state.layerScroll;
    scroll.counter += tick.passed;
    const bool wraps = scroll.counter > scroll.loopTime;
    // The remainder is carried over to keep the pace even: with a loop of 100, a counter of 103
    // goes on from 3.
    if (wraps) scroll.counter -= scroll.loopTime;
    const MapPoint shift = scroll.shift * (scroll.counter / scroll.loopTime);
    state.map->tileLayer->setPosition(scroll.start + shift);
    state.map->setFovOffset((2 * shift.y - shift.x) / 2, shift.x + 2 * shift.y, wraps);
}

/// A damped spring along a direction that wobbles about the vertical.
void quakeLoop(const Tick& tick) {
    Quake& quake = state.quake;
    // A long tick counts as two frames at most, since a big step would make the spring overshoot.
    const double passed = std::min(tick.passed, 2.0);
    for (int frame = 0; frame < tick.sharp; ++frame) {
        quake.direction += (Unseeded::next() - 0.5) * quake.jitter;
        // Halves the distance to -pi / 2, the fixed point of this step: 0 becomes -pi / 4, then -3
        // pi / 8.
        quake.direction = (quake.direction - pi / 2) / 2;
    }
    quake.speed -= quake.displacement * quake.frequency * passed;
    if (quake.lasting <= 0) {
        // Damping begins once `lasting` is used up. A decay of 0.75 keeps 75% of the speed after
        // one frame, and 50% after a tick of two.
        quake.speed *= 1 - (1 - quake.decay) * passed;
    } else {
        quake.lasting -= passed;
    }
    // Both must be small: at full swing the speed is near zero, and at the middle the displacement
    // is. The zero set here goes out through the offset below, so the map ends where it began.
    if (std::abs(quake.speed) < passed / 2 && std::abs(quake.displacement) < passed / 2) {
        quake.displacement = 0;
        MapFrameManager::stopLoop(&state, quakeLoop);
    } else {
        const double limit = std::abs(quake.range);
        quake.displacement = std::clamp(quake.displacement + quake.speed * passed, -limit, limit);
    }
    state.map->setPositionOffset("MapEffect.quake", quake.displacement * std::cos(quake.direction),
                                 quake.displacement * std::sin(quake.direction));
}

/// Notes the heights that the ring gives the tiles. False once it has run out.
bool spreadShock(const Map& map, const Shock& shock, std::map<TilePos, double>& heights) {
    const Ref<Tile> centerTile = shock.center ? map.mapToTile(*shock.center) : nullptr;
    if (!centerTile) return false;
    // The whole ring has left the range. This last pass writes zero to every legal tile in reach,
    // which sets down those still lifted.
    const bool isOver = shock.radius > shock.range + shock.thickness;
    const double inner = shock.radius - shock.thickness;
    // Half the side of the square of tiles to visit, capped because no tile of the map is further
    // away than its width plus height.
    const int size =
        static_cast<int>(std::min<double>(std::ceil(shock.radius / map.ptPerTile) + 1, map.tileW + map.tileH));
    for (int x = centerTile->x - size; x <= centerTile->x + size; ++x) {
        for (int y = centerTile->y - size; y <= centerTile->y + size; ++y) {
            const double distance = GeomPlane::distance(map.tileToMap(x, y), *shock.center);
            if (!map.isLegalTile(x, y) || (distance > shock.range && !isOver)) continue;
            const bool isOnRing = !isOver && distance >= inner && distance <= shock.radius && shock.thickness > 0;
            // Half a sine wave across the ring. With a thickness of 96 and a height of 10, a tile
            // 48 inside rises by 10, one 24 inside by about 7, and one at either edge by 0. Tiles
            // the ring has passed get 0 and so settle.
            const double height = isOnRing ? std::sin(pi * (distance - inner) / shock.thickness) * shock.height : 0;
            // Where shocks overlap the highest wins, so the zero of one does not flatten the ring
            // of another.
            double& highest = heights.try_emplace({x, y}, height).first->second;
            highest = std::max(highest, height);
        }
    }
    return !isOver;
}

void shockLoop(const Tick& tick) {
    const Ref<Map> map = state.map.lock();
    std::map<TilePos, double> heights;
    for (auto& [tag, shock] : state.shocks) shock.radius += shock.speed * tick.passed;
    // The predicate also fills `heights`, so a shock that ends still contributes its zeros before
    // it is erased. The tiles are written once, after all shocks have been merged.
    std::erase_if(state.shocks, [&](const auto& entry) { return !spreadShock(*map, entry.second, heights); });
    for (const auto& [at, height] : heights) map->getTile(at.x, at.y)->setShockOffset(height);
    if (state.shocks.empty()) MapFrameManager::stopLoop(&state, shockLoop);
}

}

Ref<Map> detail::map() {
    return state.map.lock();
}

bool detail::isDisabled() {
    return disabled;
}

void setMap(Map& map) {
    state.map = weakOf(&map);
}

void clear() {
    detail::clearGround();
    detail::clearTime();
    detail::clearWeather();
    // The loops must go before the state is reset, as they read it and `layerScrollLoop` divides
    // by its `loopTime`.
    MapFrameManager::clearLoop(&state);
    state = {};
}

void setDisabled(bool isDisabled) {
    disabled = isDisabled;
}

void castEffect(std::string_view effects) {
    for (const std::string& effect : StringUtil::split(effects, ";")) {
        const auto parts = StringUtil::split(effect, ":");
        const auto code = parts.empty() ? kCodes.end() : kCodes.find(parts[0]);
        // "quake:8,0.8;natureLightning" runs two effects, the second with no parameters at all.
        // Fields after a second colon are dropped.
        if (code != kCodes.end()) code->second(Parameters(parts.size() > 1 ? parts[1] : ""));
    }
}

void tileLayerScroll(double shiftX, double shiftY, double loopTime) {
    // The negation rejects NaN as well as zero and below; `layerScrollLoop` divides by this time.
    if (!(loopTime > 0)) fail("the tile layer cannot loop in {} frames", loopTime);
    state.layerScroll = {.shift = {shiftX, shiftY}, .loopTime = loopTime, .start = state.map->tileLayer->getPosition()};
    MapFrameManager::startLoop(&state, layerScrollLoop);
}

void stopTileLayerScroll() {
    MapFrameManager::stopLoop(&state, layerScrollLoop);
    state.map->setFovOffset(0, 0, true);
}

void quake(const QuakeOptions& options) {
    if (disabled) return;
    state.quake = {options};
    // The spring starts at rest position with a push of `range`, which `quakeLoop` also uses as
    // the limit of the swing. A new quake replaces the one that is running.
    state.quake.speed = options.range;
    MapFrameManager::startLoop(&state, quakeLoop);
}

void shock(const std::string& tag, std::optional<MapPoint> center, const ShockOptions& options) {
    if (disabled || !state.map) return;
    // The ring starts with its inner edge half a tile from the center. Reusing a tag starts that
    // shock afresh.
    state.shocks[tag] = {options, center, options.thickness + state.map->ptPerTile / 2};
    MapFrameManager::startLoop(&state, shockLoop);
}

}
