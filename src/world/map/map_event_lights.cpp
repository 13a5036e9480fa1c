/*
 * Lights the tiles around an event and lays a coloured mask over them. A steady light applies one
 * glow through a Lamp and is done, since the result stays on the tiles and the map. A changing
 * light hands a Pulse to the frame loop, which works out a glow on each update and passes it to
 * its own Lamp. The Lamp remembers the last glow, so it knows which tiles to clear.
 */
#include "engine/sprite.h"
#include "rules/event_draws.h"
#include "runtime/color_util.h"
#include "runtime/log.h"
#include "runtime/string_util.h"
#include "world/map/map.h"
#include "world/map/map_event_state.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"

#include <cmath>
#include <numbers>

namespace MapEventManager {
namespace {

constexpr double kFallOff = 0.7;
constexpr double kFullTurn = 2 * std::numbers::pi;

struct Glow {
    double light = 0;
    double radius = 0;

    int reach() const { return static_cast<int>(std::ceil(radius)); }
    bool operator==(const Glow&) const = default;
};

/// The light that one event casts on the tiles around it.
class Lamp {
public:
    Lamp(const MapEvent& event, const Value& info)
        : area_(event), id_(fmt::format("{}_{}_{}", event.tag, event.x, event.y)) {
        if (info["rgb"].isText() && !info["rgb"].text().empty()) rgb_ = ColorUtil::getC3B(info["rgb"].text());
    }

    Ref<engine::Sprite> addMask(Glow glow) const {
        const MapPoint at = registry.map->tileToMap(area_.x, area_.y);
        return registry.map->addColorMask(id_, at.x, at.y, rgb_.value_or(engine::kWhite), glow.radius, glow.light);
    }

    /// The square reaches one tile further on its far sides.
    TileList tilesWithin(int reach) const {
        return tilesOf({area_.x - reach, area_.y - reach, area_.w + 2 * reach + 1, area_.h + 2 * reach + 1});
    }

    // With an unchanged reach the same tiles are written again under the same id, so removal is
    // needed only when the reach differs: a radius going from 2.3 to 2.8 keeps reach 3, while 3.1
    // makes it 4.
    void shine(Glow glow) {
        if (applied_ == glow) return;
        if (applied_ && applied_->reach() != glow.reach()) {
            for (const auto& tile : tilesWithin(applied_->reach())) tile->removeClipLight(id_);
        }
        applied_ = glow;
        for (const auto& tile : tilesWithin(glow.reach())) tile->addClipLight(id_, strengthAt(*tile, glow), rgb_);
    }

private:
    // Measures from the centre of the area and takes off its half diagonal. For a 1x1 event with
    // light 1 and radius 4, a tile two away gets 0.5 to the power 0.7, about 0.62. The inner max
    // keeps the base from going negative, which would make pow return NaN.
    double strengthAt(const Tile& tile, Glow glow) const {
        if (area_.contains(tile.x, tile.y)) return glow.light;
        if (glow.radius <= 0) return 0;
        const double halfW = (area_.w - 1) / 2.0;
        const double halfH = (area_.h - 1) / 2.0;
        const double distance =
            std::hypot(tile.x - area_.x - halfW, tile.y - area_.y - halfH) - std::hypot(halfW, halfH);
        return std::max(0.0, glow.light * std::pow(std::max(0.0, 1 - distance / glow.radius), kFallOff));
    }

    TileRect area_;
    std::string id_;
    std::optional<engine::Color> rgb_;
    std::optional<Glow> applied_;
};

/// A lamp that swings between two glows.
class Pulse : public Object {
public:
    Pulse(const MapEvent& event, const Value& info)
        : lamp_(event, info), period_(info["time"].number()), chaos_(info["chaos"].number()) {
        const auto light = StringUtil::getMinMax(EventDraws::cellOf(info["light"]));
        const auto radius = StringUtil::getMinMax(EventDraws::cellOf(info["radius"]));
        low_ = {light.min.value_or(0), radius.min.value_or(0)};
        // Without a maximum the high end equals the low one, and that value holds still.
        high_ = {light.max.value_or(low_.light), radius.max.value_or(low_.radius)};
        mask_ = lamp_.addMask({(low_.light + high_.light) / 2, low_.radius});
        counter_ = std::fmod(MapFrameManager::getFrame(), period_ / kFullTurn) + info["starttime"].number();
    }

    // The cosine swings share between 1 and 0: with light from 0.2 to 1 and a period of 60,
    // counter 0 gives 1, 15 gives 0.6 and 30 gives 0.2. The mask is resized here but keeps the
    // mean light it was made with.
    void update(const Tick& tick) {
        const double share = (std::cos(counter_ * kFullTurn / period_) + 1) / 2;
        const Glow glow{std::lerp(low_.light, high_.light, share), std::lerp(low_.radius, high_.radius, share)};
        lamp_.shine(glow);
        // With chaos 0.5, a random draw of 0 halves the step and one of 0.5 leaves it at normal
        // speed; chaos 0 skips the draw.
        counter_ += tick.passed * (chaos_ == 0 ? 1 : 1 - chaos_ + Unseeded::next() * 2 * chaos_);
        mask_->setScale(glow.radius);
    }

private:
    Lamp lamp_;
    double period_;
    double chaos_;
    Glow low_;
    Glow high_;
    Ref<engine::Sprite> mask_;
    double counter_ = 0;
};

/// A light that lacks a key stays dark; the map loads all the same.
bool hasKeys(const MapEvent& event, const Value& info, std::initializer_list<std::string_view> keys) {
    const auto missing = std::ranges::find_if_not(keys, [&](std::string_view key) { return info.has(key); });
    if (missing != keys.end()) Log::warn("the {} at {},{} has no {}", event.tag, event.x, event.y, *missing);
    return missing == keys.end();
}

}

void addLight(const MapEventRef& event) {
    const Value info = event->parsedInfo();
    if (!hasKeys(*event, info, {"light", "radius"})) return;
    const Glow glow{info["light"].number(), info["radius"].number()};
    Lamp lamp(*event, info);
    lamp.addMask(glow);
    lamp.shine(glow);
    for (const auto& tile : lamp.tilesWithin(glow.reach())) tile->refreshLightSum();
}

// The period is a divisor in update, so a time of zero or less starts no loop.
void addDynamicLight(const MapEventRef& event) {
    const Value info = event->parsedInfo();
    if (!hasKeys(*event, info, {"light", "radius", "time", "chaos"}) || info["time"].number() <= 0) return;
    MapFrameManager::startLoop(make<Pulse>(*event, info), &Pulse::update);
}

}
