/*
 * Edits the current map's light through sliders and starts weather effects on it. The panel reads
 * the map's light into rgb_, min_ and radius_ when it is set up; a drag then changes those fields
 * and the display, and the end of the drag writes them to the map. Touch positions become
 * fractions in fractionOn(), and placeHandle() does the reverse. One weak reference tracks the
 * open panel, and opening or closing also shifts the map sideways.
 */
#include "devtools/panels/pop_envcolor.h"

#include "ui/layer_config.h"
#include "ui/ui_component.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kOffset = "POP_envcolor";
constexpr double kShift = -200;
constexpr double kChannelMax = 255;
constexpr double kMinMax = 1;
constexpr double kRadiusMax = 2;
constexpr double kHundredths = 100;
constexpr const char* kChannels[] = {"r", "g", "b"};

// Weak, so that it does not keep a removed panel alive; isOpen() is simply whether it still locks.
Weak<POP_envcolor> openPanel;

void shiftMap(double offsetX) {
    if (Map::current) Map::current->setPositionOffset(kOffset, offsetX, 0);
}

}

void POP_envcolor::open() {
    // Closing first keeps to one tracked panel. It also sets the map's offset to 0, so the shift
    // has to come after it.
    close();
    const auto panel = make<POP_envcolor>();
    openPanel = panel;
    shiftMap(kShift);
    LayerConfig::addToScene(panel, LayerConfig::notice);
}

void POP_envcolor::close() {
    if (const auto panel = openPanel.lock()) panel->removeFromParent();
    openPanel = {};
    shiftMap(0);
}

void POP_envcolor::switchOpen() {
    isOpen() ? close() : open();
}

bool POP_envcolor::isOpen() {
    return static_cast<bool>(openPanel.lock());
}

POP_envcolor::POP_envcolor() : UI_base("pop_envcolor", BIG_TYPE::FULL) {}

// Fractions outside 0 to 1 are expected, since a drag can leave the track; the clamp holds the
// result in 0 to 255. A fraction of 0.5 gives 127.5, which rounds to 128.
int POP_envcolor::channelAt(double fraction) {
    return static_cast<int>(std::clamp(std::round(fraction * kChannelMax), 0.0, kChannelMax));
}

double POP_envcolor::lightAt(double fraction, double maximum) {
    return std::clamp(fraction, 0.0, 1.0) * maximum;
}

std::string POP_envcolor::lightText(double value) {
    // Cut, not rounded: 0.567 shows as 0.56.
    return fmt::format("{}", std::trunc(value * kHundredths) / kHundredths);
}

void POP_envcolor::initUI() {
    blockTouches("bg");
    button("close_pb", [] { close(); });
    // Starting from the map's own light matters because a finished drag writes the whole colour,
    // or both light values, and not just the one that moved. Without a map the fields stay 0 and
    // the sliders move only the display.
    if (Map::current) {
        const engine::Color color = Map::current->getLightRGB();
        rgb_ = {color.r, color.g, color.b};
        const Map::LightConfig light = Map::current->getLightConfig();
        min_ = light.min;
        radius_ = light.radius;
    }
    for (int channel = 0; channel < 3; ++channel) colorSlider(channel, kChannels[channel]);
    lightSlider(min_, kMinMax, "min");
    lightSlider(radius_, kRadiusMax, "radius");
    button("test_bt", [] { MapEffect::natureLightning(); });
    button("rain0_bt", [] { MapEffect::rainStop(); });
    button("rain1_bt", [] { MapEffect::rain({.strength = 1, .angle = 0}); });
    button("rain2_bt", [] { MapEffect::rain({.strength = 2, .angle = std::numbers::pi / 12}); });
    refreshColor();
    refreshLight();
}

double POP_envcolor::fractionOn(const std::string& key, engine::Vec2 screen) const {
    const auto track = component("bar_" + key);
    const auto handle = component("drag_" + key);
    const double y = toLocal(screen).y;
    const double way = track->height - handle->height;
    // The handle's centre follows the touch, and its travel is the track less its own height. With
    // a track at y 50 of height 200 and a handle of height 20, a touch at y 150 gives (150 - 10 -
    // 50) / 180 = 0.5. A track no taller than its handle gives 0.
    return way > 0 ? (y - handle->height / 2 - track->y) / way : 0;
}

void POP_envcolor::placeHandle(const std::string& key, double fraction) {
    const auto track = component("bar_" + key);
    const auto handle = component("drag_" + key);
    handle->setPos({}, track->y + (track->height - handle->height) * fraction);
}

void POP_envcolor::colorSlider(int channel, const std::string& key) {
    const auto handle = component("drag_" + key);
    handle->toTouchable();
    handle->addTouch([this, channel, key](engine::TouchPhase phase, engine::Vec2 point) {
        rgb_[static_cast<std::size_t>(channel)] = channelAt(fractionOn(key, point));
        refreshColor();
        // The display follows the touch throughout, but the map is written just once, when the
        // touch ends.
        if (phase != engine::TouchPhase::Ended || !Map::current) return;
        Map::current->setLightRGB({static_cast<std::uint8_t>(rgb_[0]), static_cast<std::uint8_t>(rgb_[1]),
                                   static_cast<std::uint8_t>(rgb_[2])});
    });
}

void POP_envcolor::lightSlider(double& value, double maximum, const std::string& key) {
    const auto handle = component("drag_" + key);
    handle->toTouchable();
    // The handler keeps a reference to value, so callers must pass a field of this panel and not a
    // local variable.
    handle->addTouch([this, &value, maximum, key](engine::TouchPhase phase, engine::Vec2 point) {
        value = lightAt(fractionOn(key, point), maximum);
        refreshLight();
        if (phase == engine::TouchPhase::Ended && Map::current) Map::current->setLightConfig({min_, radius_});
    });
}

void POP_envcolor::refreshColor() {
    component("color_zone")
        ->setColor({static_cast<std::uint8_t>(rgb_[0]), static_cast<std::uint8_t>(rgb_[1]),
                    static_cast<std::uint8_t>(rgb_[2])});
    for (int channel = 0; channel < 3; ++channel) {
        const std::string key = kChannels[channel];
        createLabelOnFlag("flag_" + key, std::to_string(rgb_[static_cast<std::size_t>(channel)]), {.noLocal = true});
        placeHandle(key, rgb_[static_cast<std::size_t>(channel)] / kChannelMax);
    }
}

void POP_envcolor::refreshLight() {
    createLabelOnFlag("flag_min", lightText(min_), {.noLocal = true});
    createLabelOnFlag("flag_radius", lightText(radius_), {.noLocal = true});
    // Dividing by the same maximum that lightAt() multiplied by returns the fraction: a radius of
    // 1.5 out of 2 puts the handle at 0.75.
    placeHandle("min", min_ / kMinMax);
    placeHandle("radius", radius_ / kRadiusMax);
}
