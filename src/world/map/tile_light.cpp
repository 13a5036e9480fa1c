/*
 * Sums the light on a tile from its base and its named sources, works out the tint, and keeps the
 * marker sprites that lie on tiles. Adding or removing a source only edits the tile's table and
 * hands the tile to the map's addTileLightDirty; refreshLightSum does the arithmetic, then passes
 * the result to the grid cell, the markers and the unit. The markers live in one table shared by
 * all tiles, so clear() empties it for every tile at once.
 */
#include "engine/action.h"
#include "engine/sprite.h"
#include "engine/tilemap/tile_grid.h"
#include "world/map/map.h"
#include "world/map/tile.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double kFull = 255;
/// The share of the map's own colour in the light on a unit.
constexpr double kMapColorShare = 0.25;
constexpr double kAssetFadeSeconds = 0.2;

struct Marker {
    Ref<engine::Sprite> sprite;
    // The marker stays open while at least one name is left here. A holder that opens it twice
    // still counts once.
    std::set<std::string> holders;
};

/// The open markers of the current map, by tile and name.
std::map<TilePos, std::map<std::string, Marker>> assetsMap;

std::map<std::string, Marker>* markersOf(const Tile& tile) {
    const auto found = assetsMap.find({tile.x, tile.y});
    return found == assetsMap.end() ? nullptr : &found->second;
}

int depthOfAsset(std::string_view name) {
    if (name == "skill_select") return 300;
    if (name == "skill_range_disable") return 200;
    return 100;
}

}

// A second light under the same id replaces the first instead of adding to it. The number overload
// turns 7 into "7", so both forms name the same source.
void Tile::addClipLight(std::string_view clipID, double strength, std::optional<engine::Color> rgb) {
    light.clipLightMap.insert_or_assign(std::string(clipID), ClipLight{strength, rgb});
    if (const auto owner = map.lock()) owner->addTileLightDirty(*this);
}

void Tile::addClipLight(int clipID, double strength, std::optional<engine::Color> rgb) {
    addClipLight(std::to_string(clipID), strength, rgb);
}

void Tile::removeClipLight(std::string_view clipID) {
    light.clipLightMap.erase(std::string(clipID));
    if (const auto owner = map.lock()) owner->addTileLightDirty(*this);
}

void Tile::removeClipLight(int clipID) {
    removeClipLight(std::to_string(clipID));
}

void Tile::refreshLightSum() {
    const Ref<Map> owner = map.lock();
    std::vector<engine::CellLight> colored;
    light.sum = light.base;
    for (const auto& [id, source] : light.clipLightMap) {
        light.sum += source.light;
        // A source without a colour, or with a strength of 0 or less, still counts in the sum but
        // takes no part in the tint.
        if (!source.rgb || source.light <= 0) continue;
        colored.push_back({source.light, {source.rgb->r / 255.0F, source.rgb->g / 255.0F, source.rgb->b / 255.0F}});
    }

    std::array<double, 3> tint{kFull, kFull, kFull};
    if (!colored.empty() && light.sum > 0) {
        const double total = cell().getLightObj() + light.sum + owner->config.light.color_base;
        for (size_t channel = 0; channel < tint.size(); ++channel) {
            double& value = tint[channel];
            // Each source takes away the colour it lacks, weighted by its share of the total. With
            // strength 1, a channel of 0.5 and a total of 2, 255 loses 127.5 / 2 and becomes
            // 191.25.
            for (const auto& source : colored) value -= (kFull - source.tint[channel] * kFull) * source.light / total;
            // Deepens the tint as the total grows: 191.25 with a total of 2 loses another 63.75 *
            // 2 / 255 = 0.5. A total of 255 or more doubles the distance from full, and the result
            // stops at 0.
            value = std::max(0.0, value - (kFull - value) * std::min(kFull, total) / kFull);
        }
    }
    if (owner->config.light.color_rgb.empty()) {
        light.originalRGB.reset();
    } else {
        // Kept before the map's colour is mixed in, because getUnitLightRGB blends the two
        // versions.
        light.originalRGB = {tint[0] / kFull, tint[1] / kFull, tint[2] / kFull};
        const engine::Color color = owner->getLightRGB();
        const std::array<double, 3> ambient{1.0 * color.r, 1.0 * color.g, 1.0 * color.b};
        for (size_t channel = 0; channel < tint.size(); ++channel) {
            // The map's colour caps the channel only as far as the tile is short of light. An
            // ambient 55 with a sum of 0.25 gives a cap of 255 - 200 * 0.75 = 105; from a sum of 1
            // the cap is 255 and changes nothing.
            tint[channel] = std::min(tint[channel], kFull - (kFull - ambient[channel]) * std::max(0.0, 1 - light.sum));
        }
    }
    light.r = tint[0] / kFull;
    light.g = tint[1] / kFull;
    light.b = tint[2] / kFull;

    cell().setLightBase(light.sum, colored);
    // Comes after the sum is final, since the marker opacity is read from it through getUnitLight.
    refreshAssetsLight();
    refreshUnitLight();
}

double Tile::getUnitLight() const {
    return mapTile ? mapTile->getLightObj() + light.sum : 1;
}

Tile::UnitLight Tile::getUnitLightRGB() const {
    if (!mapTile) return {};
    if (!light.originalRGB) return {getUnitLight(), light.r, light.g, light.b};
    // Takes a quarter of the tinted value and three quarters of the plain one: 0.2 and 1 give 0.8.
    const auto softened = [](double tinted, double plain) {
        return tinted * kMapColorShare + plain * (1 - kMapColorShare);
    };
    const LightTint& plain = *light.originalRGB;
    return {getUnitLight(), softened(light.r, plain.r), softened(light.g, plain.g), softened(light.b, plain.b)};
}

double Tile::getGroundLight() const {
    return cell().getLightGround() + light.sum;
}

void Tile::setLightForce(double groundLight, double objLight) {
    grid().setLightForce({x, y}, groundLight, objLight);
}

void Tile::removeLightForce() {
    grid().removeLightForce({x, y});
}

engine::Color Tile::getLightColor(double c, double r, double g, double b) {
    return {std::ceil(c * r), std::ceil(c * g), std::ceil(c * b)};
}

// Only the call that creates the sprite gets it back. Later holders are recorded and receive an
// empty reference.
Ref<engine::Sprite> Tile::openAsset(const std::string& assetName, const std::string& holder) {
    const Ref<engine::Node> layer = map->lightLayer;
    Marker& marker = assetsMap[{x, y}][assetName];
    marker.holders.insert(holder);
    if (marker.sprite) return {};
    setFilled(true, "assets");
    marker.sprite = make<engine::Sprite>("#map_assets_" + assetName);
    marker.sprite->setPosition(drawX, -drawY);
    layer->addChild(marker.sprite, depthOfAsset(assetName));
    return marker.sprite;
}

void Tile::closeAsset(const std::string& assetName, const std::string& holder) {
    auto* markers = markersOf(*this);
    if (!markers) return;
    if (const auto marker = markers->find(assetName); marker != markers->end()) {
        marker->second.holders.erase(holder);
        // Other holders still need the marker, so the sprite stays.
        if (!marker->second.holders.empty()) return;
        marker->second.sprite->removeFromParent();
        markers->erase(marker);
    }
    // The tile stays filled until its last marker is gone, whatever the name of that marker.
    if (!markers->empty()) return;
    assetsMap.erase({x, y});
    setFilled(false, "assets");
}

std::optional<engine::Rect> Tile::assetBox(const std::string& assetName) const {
    const auto* markers = markersOf(*this);
    if (!markers) return std::nullopt;
    const auto marker = markers->find(assetName);
    if (marker == markers->end() || !marker->second.sprite) return std::nullopt;
    return marker->second.sprite->getScreenBox();
}

void Tile::refreshAssetsLight() {
    const auto* markers = markersOf(*this);
    if (!markers) return;
    // Worked out even while locked, so that fadeinAssets has a current target. A light of 0.5
    // gives 127, as the fraction is cut off.
    assetOpacity = static_cast<int>(std::clamp(getUnitLight(), 0.0, 1.0) * kFull);
    if (assetOpacityLocked) return;
    for (const auto& [name, marker] : *markers) marker.sprite->setOpacity(assetOpacity);
}

void Tile::fadeoutAssets() {
    // Locked before the fade starts, or the next light refresh would set the opacity over it.
    assetOpacityLocked = true;
    const auto* markers = markersOf(*this);
    if (!markers) return;
    for (const auto& [name, marker] : *markers) marker.sprite->runAction(engine::action::fadeOut(kAssetFadeSeconds));
}

void Tile::fadeinAssets() {
    namespace action = engine::action;
    const auto* markers = markersOf(*this);
    // With no sprite there is no action to carry the unlocking, so it happens here.
    if (!markers || markers->empty()) {
        assetOpacityLocked = false;
        return;
    }
    const auto unlock = action::call([tile = refOf(this)] {
        tile->assetOpacityLocked = false;
        // Light that changed during the fade was stored but not shown; this applies it.
        tile->refreshAssetsLight();
    });
    for (const auto& [name, marker] : *markers) {
        marker.sprite->runAction(action::sequence({action::fadeTo(kAssetFadeSeconds, assetOpacity), unlock}));
    }
}

void Tile::clearAssetsByName(const std::string& assetName) {
    namespace action = engine::action;
    for (auto& [place, markers] : assetsMap) {
        // The entry leaves the table at once while its sprite fades out, so opening the same name
        // meanwhile makes a new sprite.
        if (const auto marker = markers.extract(assetName)) {
            marker.mapped().sprite->runAction(
                action::sequence({action::fadeOut(kAssetFadeSeconds), action::removeSelf()}));
        }
    }
}

void Tile::clear() {
    assetsMap.clear();
}
