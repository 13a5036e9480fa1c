/*
 * Chooses the weather of the current map and turns it into effects and light. `refreshWeather`
 * decides from the player's setting, the kind of map and, in a gap stage, the monsters left;
 * `setWeather` then applies one row of the weather table. `weather_` remembers the last choice, so
 * repeated refreshes do not restart the effects. `recoverLight` tints the same map light for a
 * mutation, and in the scene's set-up it runs after the weather, so its tint is the one that
 * stays.
 */
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/union/info_union.h"
#include "runtime/color_util.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/perlin.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/settings/pop_setup.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"

using engine::Color;

namespace {

constexpr int kClearSky = 1;
constexpr int kNoiseSeed = 17;
constexpr int kNoiseSize = 360;
constexpr int kWeakestStrike = 120;
constexpr int kStrongestStrike = 200;
/// How much of a mutation's colour is left at the lowest atmosphere setting.
constexpr double kLeastMutationShare = 0.3;

/// The same on every client, since it follows the server's time.
int sharedWeather() {
    // A fresh generator with a fixed seed gives the same noise field on each call, so only the
    // time moves the result.
    Random random(kNoiseSeed);
    const double noise = Perlin(kNoiseSize, random).noise(Time::now() / MiscConfig::WEATHER_SCALE, 1, 1);
    // Noise around 0 is shifted to lie around 0.5 and then cut to the range: -0.2 becomes 0.3,
    // while 0.7 would give 1.2 and is held at 1.
    return MiscConfig::weatherAt(std::clamp(noise + 0.5, 0.0, 1.0));
}

bool inGapStage() {
    return InfoDungeon::inDungeon() && InfoDungeon::inGap();
}

/// 0 where the stage names none.
int gapWeather() {
    const auto monsters = MapEventManager::countTagAll("monster");
    const Row stage = CsvParser::getCsvData("stage", InfoDungeon::getGapID());
    // A map without monsters counts as finished, since 0 >= 0, and takes the cleared weather.
    return stage.integer(monsters.finished >= monsters.total ? "clear_weather" : "start_weather");
}

template <class Change>
Color withChannels(Color color, Change change) {
    const auto channel = [&](double value) { return Color::channel(std::floor(change(value))); };
    return {channel(color.r), channel(color.g), channel(color.b)};
}

void playThunder() {
    const int last = static_cast<int>(MiscConfig::THUNDER_SOUND.size()) - 1;
    Sound::playSound(MiscConfig::THUNDER_SOUND.at(Unseeded::nextInt(0, last)));
}

}

bool DungeonScene::inWeatherCamp() {
    return InfoDungeon::isCamp() || InfoDungeon::inDustPrepare() || InfoUnion::inMap();
}

void DungeonScene::initWeather() {
    // Without a player, as when watching, neither the weather nor its listeners are set up.
    if (!Player::current) return;
    refreshWeather();
    notify::safeRegister(this, POP_setup::kShowWeatherChanged, [this] { refreshWeather(); });
    // Monsters finishing can switch a gap stage from its starting weather to its cleared one.
    if (inGapStage()) notify::safeRegister(this, InfoDungeon::kMonsterFin, [this] { refreshWeather(); });
}

void DungeonScene::refreshWeather() {
    // A setting that was never stored counts as 1, so weather is shown by default.
    if (Cookie::get("showWeather").integer(1) != 1) return clearWeather();
    if (inWeatherCamp()) {
        const Value& fixed = std::as_const(Map::current->params)["weather"];
        // A weather fixed by the map wins over the shared one.
        return openWeather(isEmpty(fixed) ? std::nullopt : std::optional<int>(fixed.integer()));
    }
    const int weather = inGapStage() ? gapWeather() : 0;
    weather != 0 ? setWeather(weather) : clearWeather();
}

void DungeonScene::openWeather(std::optional<int> fixedWeather) {
    setWeather(fixedWeather ? *fixedWeather : sharedWeather(), MiscConfig::hourColorAt(Time::nowHour()).color);
}

void DungeonScene::setWeather(int weather, Color baseColor) {
    // An unchanged number returns before anything is touched, and `baseColor` is then not applied
    // either.
    if (std::exchange(weather_, weather) == weather) return;
    // The table is read from row 1 up, so 0 or less is treated as a clear sky.
    const Row row = CsvParser::getCsvData("weather", std::max(kClearSky, weather));

    row.isSet("snow_power") ? MapEffect::snow(row.number("snow_power")) : MapEffect::snowStop();
    // The table holds degrees and the effect takes radians: 90 becomes about 1.57.
    const double slant = row.number("rain_angle") * std::numbers::pi / 180;
    row.isSet("rain_power") ? MapEffect::rain({.strength = row.number("rain_power"), .angle = slant})
                            : MapEffect::rainStop();
    // The old loop is stopped even if the new weather has lightning, so that two loops never
    // strike side by side.
    Looper::stopLoop(lightningLoop_);
    if (row.isSet("lightning_interval")) startLightning(row["lightning_interval"]);

    const double darkness = row.number("darkness");
    // The darkness is taken from each channel alike: 255 with a darkness of 55 gives 200.
    Map::current->setLightRGB(withChannels(baseColor, [darkness](double value) { return value - darkness; }));
}

void DungeonScene::startLightning(const Cell& interval) {
    const auto drawWait = [interval] { return SheetUtil::getNumber(interval).value_or(0); };
    // The first wait is halved, so the first strike comes sooner than the later ones. The
    // countdown is held by a shared pointer, so copies of the callback go on counting the same
    // one.
    const auto wait = std::make_shared<double>(drawWait() / 2);
    lightningLoop_ = Looper::startLoop(this, [this, drawWait, wait](const Tick& tick) {
        *wait -= tick.passed;
        if (*wait >= 0) return;
        MapEffect::natureLightning(Unseeded::nextInt(kWeakestStrike, kStrongestStrike));
        // The thunder follows its flash after a delay of at least 1 with a random part added.
        runAfter(1 + Unseeded::next(), playThunder);
        *wait = drawWait();
    });
}

void DungeonScene::clearWeather() {
    // `setWeather` may set a light from the clear row, so the light is cleared after it and not
    // before.
    setWeather(kClearSky);
    Map::current->clearLightRGB();
}

void DungeonScene::recoverLight() {
    const Row mutation = InfoDungeon::inDungeon() ? InfoDungeon::getMutate() : Row();
    if (!mutation || !mutation.isSet("color")) return;
    // At volume 0 the ratio is 0.3, at 0.5 it is 0.65 and at 1 it is 1, so the tint never fades
    // out completely.
    const double ratio = kLeastMutationShare + (1 - kLeastMutationShare) * Sound::getAtomsVolume();
    // Moves a channel towards 255, which is white: at a ratio of 0.65, 155 becomes 255 - 100 *
    // 0.65 = 190.
    const auto soften = [ratio](double value) { return 255 - (255 - value) * ratio; };
    Map::current->setLightRGB(withChannels(ColorUtil::getC3B(mutation.text("color")), soften));
}
