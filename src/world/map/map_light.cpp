/*
 * Keeps the map's lighting settings in step with the tilemap grid and with the sprites that darken
 * or tint the view. Changes go through setConfig, which merges them into config or tweens them,
 * sends values to the grid and resizes the darkness mask. Gamma is applied as values are sent, so
 * config holds the unadjusted numbers. Tiles whose light changed are queued once each and handled
 * together in refreshLightAndVisibility.
 */
#include "base/error.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/tilemap/tilemap.h"
#include "runtime/color_util.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>

namespace {

constexpr int kFlashDepth = 1000;
constexpr double kFlashFrameSide = 32;
/// The flash still covers the screen while the map shakes.
constexpr double kFlashOverhang = 1.2;
constexpr int kColorMaskDepth = -100;
/// How much of the light's colour the darkness takes on.
constexpr double kMaskTintShare = 0.3;

Value lightChanges(Value::Members values) {
    return Value::object({{"light", Value::object(std::move(values))}});
}

}

void Map::sendConfig() {
    if (!tilemap) return;
    for (const auto& setting : MapConfig::numbers()) sendSetting(setting, setting.in(config));
    tilemap->grid().setConfig("config_light_color_rgb", config.light.color_rgb);
}

void Map::sendSetting(const MapConfig::Setting& setting, double value) {
    if (!tilemap) return;
    const std::string key = setting.flatKey();
    // Gamma lifts the minimum light towards 1 on its way to the grid only. With a value of 0.4 and
    // gamma 0.5 the grid gets 1 - 0.6 * 0.75 = 0.55.
    if (key == "config_light_min" && gamma > 0) value = 1 - (1 - value) * (1 - gamma / 2);
    tilemap->grid().setConfig(key, value);
}

// With no frames the changes are merged and sent at once. Otherwise only the numeric settings
// present in changes are tweened, and other values, such as the colour string, wait for the
// finishing call.
void Map::setConfig(const Value& changes, double frames, std::string_view easing) {
    if (frames <= 0) {
        config.merge(changes);
        sendConfig();
        refreshMaskConfig();
        return;
    }
    std::vector<MapConfig::Setting> tweened;
    std::vector<double> from;
    std::vector<double> to;
    for (const auto& setting : MapConfig::numbers()) {
        if (!setting.find(changes).isNumber()) continue;
        tweened.push_back(setting);
        from.push_back(setting.in(config));
        to.push_back(setting.find(changes).number());
    }
    // Intermediate values go straight to the grid and leave config untouched. The index ties each
    // value to its setting, so tweened, from and to must keep the same order.
    const auto step = [this, tweened](const TweenValues& values) {
        for (size_t i = 0; i < tweened.size(); ++i) sendSetting(tweened[i], values[i]);
        refreshMaskConfig();
    };
    // Holds the map weakly, so a tween that outlives it ends without touching it.
    const auto finish = [self = weakOf(this), changes] {
        if (self) self->setConfig(changes);
    };
    MapFrameManager::tween(frames, from, to, easing, finish, whileAlive(step));
}

void Map::recoverConfig(double frames, std::string_view easing) {
    if (originalConfig) setConfig(originalConfig->toValue(), frames, easing);
}

void Map::setGamma(double value) {
    // Must be stored before the settings are resent, because sendSetting reads it.
    gamma = value;
    recoverConfig();
    refreshMaskConfig();
}

void Map::setLightRGB(engine::Color color) {
    setConfig(lightChanges({{"color_rgb", fmt::format("{},{},{}", color.r, color.g, color.b)}}));
    refreshAllTileLight();
    // Only the excess over the smallest channel tints the mask, so a pure grey light gives black.
    // For 255, 205, 155 the excess is 100, 50, 0 and the tint 30, 15, 0.
    const int grey = std::min({color.r, color.g, color.b});
    setMaskColor(
        {(color.r - grey) * kMaskTintShare, (color.g - grey) * kMaskTintShare, (color.b - grey) * kMaskTintShare});
}

void Map::clearLightRGB() {
    setConfig(lightChanges({{"color_rgb", ""}}));
    refreshAllTileLight();
}

engine::Color Map::getLightRGB() const {
    return config.light.color_rgb.empty() ? engine::kWhite : ColorUtil::getC3B(config.light.color_rgb);
}

void Map::setLightConfig(LightConfig light) {
    setConfig(lightChanges({{"min", light.min}, {"radius", light.radius}}));
    refreshAllTileLight();
}

void Map::refreshAllTileLight() {
    if (tilemap) forEachTile([](Tile& tile) { tile.refreshLightSum(); });
}

void Map::initMask() {
    mask = maskLayer->add<engine::Sprite>("#map_assets_map_mask");
    mask->setColor(engine::kBlack);
    refreshMaskConfig();
}

void Map::refreshMaskConfig() {
    if (!mask) return;
    const double darkness = 1 - config.light.min;
    // Squaring makes the mask fade quickly as the minimum light rises: at 0.5 the opacity is 0.25
    // * 255 = 63.75, and a gamma of 1 cuts that to 42.5.
    mask->setOpacity(darkness * darkness * 255 * (gamma > 0 ? 1 - gamma / 3 : 1));
    // A radius below 1 counts as 1, so the mask never shrinks past that size. Zooming in makes it
    // smaller.
    const double scale = height / zoom * std::max(1.0, config.light.radius) / 100;
    mask->setScaleX(2 * scale);
    mask->setScaleY(scale);
}

void Map::setMaskPosition(double atX, double atY) {
    if (mask) mask->setPosition(mapToLayer(atX, atY));
}

void Map::setMaskColor(engine::Color color) {
    if (mask) mask->setColor(color);
}

// Creates the sprite on first use and reuses it until clearLightMask. Without a colour, a reused
// sprite keeps its previous one.
void Map::setLightMask(double opacity, std::optional<engine::Color> color, engine::Blend blend) {
    if (!lightMask) {
        const engine::Size display = engine::Director::viewSize();
        lightMask = make<engine::Sprite>("#map_assets_light_mask");
        lightMask->setScaleX(display.width / kFlashFrameSide * kFlashOverhang);
        lightMask->setScaleY(display.height / kFlashFrameSide * kFlashOverhang);
        lightMask->setPosition(display.center());
        addChild(lightMask, kFlashDepth);
    }
    lightMask->setOpacity(opacity);
    if (color) lightMask->setColor(*color);
    lightMask->setBlend(blend);
}

void Map::clearLightMask() {
    if (lightMask) std::exchange(lightMask, {})->removeFromParent();
}

Ref<engine::Sprite> Map::addColorMask(const std::string& tag, double atX, double atY, engine::Color color,
                                      double radius, double alpha) {
    const auto spot = make<engine::Sprite>("#map_assets_color_mask");
    spot->setColor(color);
    spot->setScale(radius);
    spot->setBlend(engine::kBlendBrighten);
    lightLayer->addChild(spot, kColorMaskDepth);
    // Stored before changeColorMask runs, since that finds the sprite by tag and does nothing for
    // an unknown one.
    colorMaskMap_[tag] = spot;
    changeColorMask(tag, atX, atY, alpha);
    return spot;
}

void Map::changeColorMask(const std::string& tag, double atX, double atY, double alpha) {
    const auto found = colorMaskMap_.find(tag);
    if (found == colorMaskMap_.end()) return;
    found->second->setPosition(mapToLayer(atX, atY));
    // Full alpha gives only half opacity, 127.5 of 255.
    found->second->setOpacity(alpha * 255 / 2);
}

void Map::removeColorMask(const std::string& tag) {
    if (const auto entry = colorMaskMap_.extract(tag)) entry.mapped()->removeFromParent();
}

void Map::addTileLightDirty(Tile& tile) {
    // The flag keeps a tile from being queued twice. Without a tilemap the flag is not set either.
    if (tilemap && !std::exchange(tile.lightDirty_, true)) tileLightDirty_.push_back(refOf(&tile));
}

void Map::refreshLightAndVisibility() {
    // Taking the whole list first lets refreshes queue tiles for the next pass without disturbing
    // this loop. Each flag is cleared before its refresh, so a tile marked again meanwhile is
    // queued again.
    for (const Ref<Tile>& tile : std::exchange(tileLightDirty_, {})) {
        tile->lightDirty_ = false;
        protect([&] { tile->refreshLightSum(); });
    }
    for (const auto place : tilemap->grid().getTileVisible()) {
        if (Tile* tile = tileAt(place.x, place.y)) tile->refreshUnitVisible();
    }
}
