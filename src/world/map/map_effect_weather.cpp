/*
 * Makes snow, rain and lightning. Snow and rain each have a loop on the map's frame clock that
 * feeds a spawner; what it spawns then moves by itself, a flake through its own node update and a
 * drop through its effect's fall. Lightning sets the map's light mask and fades it with a tween.
 * The address of the shared weather state is the owner of both loops.
 */
#include "engine/director.h"
#include "runtime/random.h"
#include "ui/animation.h"
#include "world/clip/effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_effect_state.h"
#include "world/map/map_frame_manager.h"

namespace MapEffect {
namespace {

using std::numbers::pi;

/// Flakes live this far beyond the screen's edges, and drops start up to twice as far beside them.
constexpr int kScreenRim = 50;
constexpr int kFlakeDepth = 1000;
constexpr double kRainPixelsPerFrame = 10;

/// Makes about `strength` things in a frame, and carries the fractions over.
struct Spawner {
    double strength = 0;
    double accumulator = 0;

    void run(const Tick& tick, void (*spawn)(Map&)) {
        // The random factor lies between 0.8 and 1.2. A long tick counts as one frame, so a stall
        // does not end in a burst.
        accumulator += strength * (1 + (Unseeded::next() - 0.5) * 0.4) * std::min(1.0, tick.passed);
        // Runs until the balance is zero or below, so the excess is owed by later frames. At a
        // steady 2.5 per frame, the first makes 3 and leaves -0.5, and the next makes 2.
        for (; accumulator > 0; --accumulator) spawn(*detail::map());
    }
};

struct WeatherState {
    TweenId flash;
    Spawner snow;
    Spawner rain;
    double rainAngle = 0;
    double rainHeight = 0;
    engine::Ease rainEasing = engine::Ease::Linear;
} weather;

double between(double low, double high) {
    return low + (high - low) * Unseeded::next();
}

// The screen point is turned into a place in the layer, so a flake keeps its place on the map when
// the view moves.
void placeOnScreen(const Map& map, engine::Node& flake, engine::Vec2 screen) {
    const MapPoint point = map.screenToMap(screen, true);
    flake.setPosition(map.mapToLayer(point.x, point.y));
}

void driftFlake(engine::Node& flake, engine::Vec2 drift) {
    const Ref<Map> map = detail::map();
    // This runs from the flake's own update rather than a map loop, so it has to cope with the map
    // being gone.
    if (!map) return flake.removeFromParent();
    flake.setPosition(flake.getPosition() + drift);
    const engine::Vec2 screen = map->mapToScreen(map->drawToMap(flake.getPosition().x, -flake.getPosition().y));
    // The distance between the two rims. On a map view 800 wide, a flake at -51 comes back at 849,
    // inside the right rim, and so is not sent back again.
    const engine::Vec2 across(map->width + 2 * kScreenRim, 0);
    if (screen.x < -kScreenRim) placeOnScreen(*map, flake, screen + across);
    if (screen.x > map->width + kScreenRim) placeOnScreen(*map, flake, screen - across);
    if (screen.y < -kScreenRim) flake.removeFromParent();
}

void spawnFlake(Map& map) {
    const auto flake = make<Animation>();
    flake->load("effect_snow_" + std::to_string(Unseeded::nextInt(1, 2)));
    flake->setOpacity(Unseeded::nextInt(30, 200));
    flake->setScale(std::pow(between(0.8, 1), 2));
    const int screenX = Unseeded::nextInt(-kScreenRim, static_cast<int>(map.width) + kScreenRim);
    placeOnScreen(map, *flake, {screenX, map.height + kScreenRim});

    const double speed = between(1.2, 2.4);
    // Between 72 and 108 degrees, which with the negated sine below is downwards and up to 18
    // degrees to either side.
    const double direction = pi / 2 * between(1.2, 0.8);
    const engine::Vec2 velocity = engine::Vec2(std::cos(direction), -std::sin(direction)) * speed;
    // A plain pointer, because the node owns this callback and a counted reference would keep it
    // alive forever. The velocity is per frame, so the seconds are converted to frames.
    flake->setUpdate([node = flake.get(), velocity](double seconds) {
        driftFlake(*node, velocity * (seconds * FrameLooper::kFramesPerSecond));
    });
    map.hudHighLayer->addChild(flake, kFlakeDepth);
}

void spawnDrop(Map& map) {
    const double angle = weather.rainAngle;
    // With a positive angle a drop is shifted right while it is high, so those landing left of the
    // screen are needed too. A height of 600 at pi / 4 starts the range at -700.
    const double screenX = between(-weather.rainHeight * std::tan(angle) - 2 * kScreenRim, map.width + 2 * kScreenRim);
    const MapPoint point = map.screenToMap({screenX, between(0, map.height)}, true);

    const auto drop = make<Effect>();
    drop->load("effect_rain");
    drop->noRetile = true;
    drop->alwaysVisible = true;
    drop->setBlendFunc(engine::kBlendAdd);
    drop->display(refOf(&map), point.x, point.y);
    drop->setRotate(angle + pi / 2);

    // Both callbacks hold the drop weakly, since they are handed to its own generator. The shift
    // shrinks with the height and is gone at the landing point.
    const auto slant = [drop = Weak<Effect>(drop), angle] {
        if (!drop || angle == 0) return;
        drop->effectOffset.x = std::sin(angle) * drop->z;
        drop->setBmpX();
    };
    const auto land = [drop = Weak<Effect>(drop)] {
        if (!drop) return;
        drop->setRotate(0);
        drop->destroy();
    };
    // A fall from 600 pixels takes 60 frames.
    drop->getEffectGen()->fall(weather.rainHeight / kRainPixelsPerFrame, weather.rainHeight, weather.rainEasing, land,
                               slant);
}

void snowLoop(const Tick& tick) {
    weather.snow.run(tick, spawnFlake);
}

void rainLoop(const Tick& tick) {
    weather.rain.run(tick, spawnDrop);
}

}

void detail::clearWeather() {
    MapFrameManager::clearLoop(&weather);
    weather = {};
}

void lightning(double power, double time) {
    // Held weakly so that a running fade does not keep the map alive.
    const Weak<Map> map = detail::map();
    // Two fades at once would both write the mask, and the older would clear it too early.
    MapFrameManager::stopTween(weather.flash);
    if (time <= 0) return map->clearLightMask();
    map->setLightMask(power);
    weather.flash = MapFrameManager::tween(
        time, power, 0.0, "outQuad", [map] { map->clearLightMask(); },
        [map](const TweenValues& opacity) { map->setLightMask(opacity); });
}

void natureLightning(double power) {
    lightning(power);
    const int count = Unseeded::nextInt(1, 3);
    int delay = 0;
    for (int i = 1; i <= count; ++i) {
        // The delays add up, so each flash comes 5 to 10 frames after the one before and cuts its
        // fade short.
        delay += Unseeded::nextInt(5, 10);
        // With three flashes the bases are 3/5, 2/5 and 1/5, so a power of 255 gives about 119, 65
        // and 23. The 1.0 keeps the division from being done in integers.
        const double weaker = power * std::pow((count + 1.0 - i) / (count + 2), 1.5);
        MapFrameManager::setTimeout([weaker] { lightning(weaker); }, delay, detail::map().get());
    }
}

void snow(double strength) {
    // A fresh spawner also drops the balance carried over from earlier snow.
    weather.snow = {.strength = strength};
    MapFrameManager::startLoop(&weather, snowLoop);
}

void snowStop() {
    MapFrameManager::stopLoop(&weather, snowLoop);
}

void rain(const RainOptions& options) {
    weather.rainEasing = engine::easeNamed(options.easing);
    weather.rain = {.strength = options.strength};
    // Each drop reads these values when it is made, so another call changes the drops to come and
    // not those already falling.
    weather.rainAngle = options.angle;
    weather.rainHeight = options.height.value_or(engine::Director::viewSize().height);
    MapFrameManager::startLoop(&weather, rainLoop);
}

void rainStop() {
    // Ends only the making of drops; those in the air still land.
    MapFrameManager::stopLoop(&weather, rainLoop);
}

}
