// What a clip on the map has to do with light: its visibility, its colour, its own light and its shadow.
#include "engine/skeleton.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/sound.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Decides whether a clip on the map is seen, tints it by the light of the ground below and lets it
// light the tiles around it. `refreshVisible` leads: it averages the light of the footprint's
// tiles, settles `visible`, takes the tint and then calls `refreshLight`, which depends on that
// flag. The clip's own light is written to tiles under its `id`, and `lightPreTiles_` remembers
// which, so that `clearLight` can take it back. The shadow is a separate sprite that has to be
// given each change of colour, visibility and place.
constexpr double kFull = 255;
/// How far a light reaches for each tile of its radius, and the power with which it falls off.
constexpr double kDiagonal = 1.4142;
// From this display level upwards `refreshLight` does nothing.
constexpr int kLowestDisplayLevel = 2;
/// At this height a shadow is half as wide.
constexpr double kHalfShadowHeight = 32;

std::string colorMaskTag(int id) {
    return fmt::format("ClipOnMap_{}", id);
}

}

/// The mean over the tiles of the footprint.
struct ClipOnMap::TileLight {
    bool isSeen = false;
    double light = 0;
    double r = 0;
    double g = 0;
    double b = 0;
};

// Each reason hides on its own, and showing withdraws just the one that is named. A refresh is
// left out where the clip was hidden and still is, for instance when one of two reasons goes.
void ClipOnMap::setHidden(const std::string& reason, bool hidden) {
    const bool wasHidden = isHidden();
    if (hidden) {
        hiddenStack_.insert(reason);
    } else {
        hiddenStack_.erase(reason);
    }
    if (!isHidden() || !wasHidden) refreshVisible(true);
}

void ClipOnMap::clearHidden() {
    hiddenStack_.clear();
    refreshVisible(true);
}

// Runs once per map frame unless forced, so that many calls in one frame cost one reading of the
// tiles. Returns true only when the visibility has changed, not when merely the tint has.
bool ClipOnMap::refreshVisible(bool force) {
    if (!tile || !map) return false;
    const double now = MapFrameManager::getFrame();
    if (!force && preRefreshFrame_ == now) return false;
    preRefreshFrame_ = now;

    const TileLight tileLight = lightOfTiles();
    const bool isSeen = tileLight.isSeen || map->isBattle();
    // `visible` has to be set before `takeLight` and `refreshLight`: the tint is taken just for a
    // clip that shows, and a clip that does not show lights no tiles.
    const bool wasVisible = std::exchange(visible, !isHidden() && (isSeen || alwaysVisible));
    if (visible) takeLight(tileLight);
    refreshLight();
    if (visible == wasVisible) return false;

    setVisible(visible);
    if (shadow) shadow->setVisible(visible);
    return true;
}

void ClipOnMap::refreshSelfLight() {
    if (visible && tile && map) takeLight(lightOfTiles());
}

// The caller must have checked `tile` and `map`. One tile that is both visible and in view is
// enough to make the whole clip seen.
ClipOnMap::TileLight ClipOnMap::lightOfTiles() const {
    const auto onMap = map.lock();
    TileLight sum;
    int count = 0;
    for (int column = tile->x; column < tile->x + size; ++column) {
        for (int row = tile->y; row < tile->y + size; ++row) {
            const auto covered = onMap->getTile(column, row);
            // Places off the map's edge do not count in the mean: of four places with three tiles
            // at 0.6, 0.6 and 0.3, the light is 0.5.
            if (!covered) continue;
            const auto [brightness, r, g, b] = covered->getUnitLightRGB();
            const bool isSeen = covered->getVisible() && covered->getInview();
            sum = {sum.isSeen || isSeen, sum.light + brightness, sum.r + r, sum.g + g, sum.b + b};
            ++count;
        }
    }
    // Without a single tile the sums are 0, and dividing by 1 keeps them so where 0 / 0 would give
    // NaN.
    count = std::max(count, 1);
    return {sum.isSeen, sum.light / count, sum.r / count, sum.g / count, sum.b / count};
}

void ClipOnMap::takeLight(const TileLight& tileLight) {
    // Despite its name this grows with the light, from 0 to 255. `fixedLight` is the least it can
    // be, but a forced light goes in as it is, even below that. It is recorded even when
    // `fixedDarkness` keeps the colour from changing.
    darkness = forceLight.value_or(std::max(std::clamp(tileLight.light, 0.0, 1.0) * kFull, fixedLight));
    if (fixedDarkness) return;
    // The clip's own glow fills part of the way to full: tile light 0.4 gives 102, and with a
    // `selfLight` of 0.5 the result is 127.5 + 51 = 178.5.
    const double brightness = kFull * light.selfLight + (1 - light.selfLight) * darkness;
    const engine::Color color = Tile::getLightColor(brightness, tileLight.r, tileLight.g, tileLight.b);
    setColor(color);
    if (shadow) shadow->setColor(color);
}

// The light for something drawn over the map in this box, such as a balloon. It reads the ground
// under the box and not under the clip, and leaves `selfLight` and `fixedLight` out. White means
// that no ground was found.
engine::Color ClipOnMap::lightOver(const engine::Rect& onScreen) const {
    const auto onMap = map.lock();
    if (!tile || !onMap) return engine::kWhite;
    // The centre and the middles of the box's quarters, as the light of the ground may change across a wide balloon.
    constexpr std::array<std::pair<double, double>, 5> kSamples{
        {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}};
    TileLight sum;
    int count = 0;
    for (const auto& [across, up] : kSamples) {
        const engine::Vec2 at{onScreen.x + across * onScreen.width, onScreen.y + up * onScreen.height};
        const Ref<Tile> under = onMap->mapToTile(onMap->screenToMap(at));
        if (!under) continue;
        const auto [brightness, r, g, b] = under->getUnitLightRGB();
        sum = {false, sum.light + brightness, sum.r + r, sum.g + g, sum.b + b};
        ++count;
    }
    if (count == 0) return engine::kWhite;
    const double brightness = forceLight.value_or(std::clamp(sum.light / count, 0.0, 1.0) * kFull);
    return Tile::getLightColor(brightness, sum.r / count, sum.g / count, sum.b / count);
}

void ClipOnMap::setForceLight(double brightness) {
    forceLight = brightness;
    // Forced, because the clip may already have been refreshed in this frame.
    refreshVisible(true);
}

void ClipOnMap::clearForceLight() {
    forceLight.reset();
    refreshVisible(true);
}

void ClipOnMap::setCustomLight(double strength, double radius, engine::Color rgb) {
    // Only stored here; the tiles take it at the next `refreshLight`.
    customLight = ClipLight{.light = strength, .radius = radius, .rgb = rgb};
}

void ClipOnMap::clearCustomLight() {
    customLight.reset();
    // The full clearing also drops the colour mask. `changeColorMask` passes no radius, so a mask
    // that stayed would keep the custom one.
    clearLight();
    refreshLight();
}

void ClipOnMap::refreshLight(std::optional<MapPoint> at) {
    if (global.noEffect || Sound::getDislayLevel() >= kLowestDisplayLevel) return;
    // The old light is taken off the tiles first, as the clip may have moved or dimmed, but the
    // mask stays so that it can be changed in place below.
    clearLight(true);
    const ClipLight source = customLight.value_or(light);
    if (source.light == 0 || source.radius == 0 || !map || !visible || isHidden() || isCleanedUp() || !Map::isDrawn)
        return;

    lightTiles(source, centerOf(at.value_or(position())));
    // The light fades with the clip: at an opacity of 127.5 it has half its strength.
    const double strength = source.light * opacity / kFull;
    if (std::exchange(hasColorMask_, true)) {
        map->changeColorMask(colorMaskTag(id), x, y, strength);
    } else {
        map->addColorMask(colorMaskTag(id), x, y, light.rgb, source.radius, strength);
    }
}

void ClipOnMap::lightTiles(const ClipLight& source, MapPoint center) {
    const auto onMap = map.lock();
    const auto middle = onMap->mapToTile(center);
    if (!middle) return;
    // With 96 points a tile, a radius of 2 reaches about 271.5 points. Halfway there the strength
    // is 0.5 to the power 1.4142, about 0.375 of the full one.
    const double reach = source.radius * onMap->ptPerTile * kDiagonal;
    // A radius of 1.5 searches two tiles each way, a square of five by five; the distance test
    // then rounds its corners off.
    const int span = static_cast<int>(std::ceil(source.radius));
    for (int column = middle->x - span; column <= middle->x + span; ++column) {
        for (int row = middle->y - span; row <= middle->y + span; ++row) {
            const auto lit = onMap->getTile(column, row);
            const double distance = GeomPlane::distance(center, onMap->tileToMap(column, row));
            if (!lit || distance >= reach) continue;
            const double strength = source.light * opacity / kFull * std::pow(1 - distance / reach, kDiagonal);
            lit->addClipLight(id, std::max(0.0, strength), source.rgb);
            // Every tile that was lit must be listed, or `clearLight` would leave this clip's
            // light on it.
            lightPreTiles_.push_back(lit);
        }
    }
}

void ClipOnMap::clearLight(bool refresh) {
    if (map) {
        for (const auto& lit : lightPreTiles_) lit->removeClipLight(id);
    }
    lightPreTiles_.clear();
    // With `refresh` the flag is not touched, as the test stops before the exchange. Otherwise it
    // is lowered even when the map is gone and there is no mask left to remove.
    if (!refresh && std::exchange(hasColorMask_, false) && map) map->removeColorMask(colorMaskTag(id));
}

void ClipOnMap::setShadowEnabled(bool enabled) {
    isShadow = enabled;
    refreshShadow();
}

// Brings the shadow in line with `isShadow`, and with `renew` makes it anew. After cleanup none is
// made, since nothing would remove it.
void ClipOnMap::refreshShadow(bool renew) {
    const bool isWanted = isShadow && map && !isCleanedUp();
    if (shadow && (renew || !isWanted)) std::exchange(shadow, nullptr)->removeFromParent();
    if (!isWanted) return;
    if (!shadow) {
        shadow = make<engine::Sprite>("#map_assets_shadow");
        // `setColor`, `setOpacity` and `setVisible` reach a shadow only while it exists, so a new
        // one has to catch up with the clip.
        shadow->setColor(getColor());
        shadow->setOpacity(opacity);
        shadow->setVisible(visible);
        (highStand ? *this : *map->shadowLayer).addChild(shadow);
    }
    placeShadow();
}

void ClipOnMap::placeShadow() {
    if (!shadow) return;
    // A shadow of a clip that stands high is the clip's own child, so its place is relative to the
    // foot, and depth -1 puts it behind the picture. The others lie in the map's shadow layer and
    // need the full drawing position.
    if (highStand) {
        shadow->setPosition(0, zOffset * map->config.scale.unit);
        shadow->setDepth(-1);
    } else {
        shadow->setPosition(drawX, -drawY);
    }
    refreshShadowZ();
}

void ClipOnMap::refreshShadowZ() {
    if (!shadow) return;
    // A z of 0 gives 1, 32 gives 0.5 and 96 gives 0.25, while a z below the ground enlarges the
    // shadow. At -32 and lower the divisor would be zero or negative, so the shadow shrinks to
    // nothing.
    const double shrink = z > -kHalfShadowHeight ? kHalfShadowHeight / (z + kHalfShadowHeight) : 0;
    shadow->setScale(getFootWidth() / pointsPerTile() * shrink);
}
