// The emulator plays whole battles undrawn at 100 battle frames a frame. Its battles per minute are reported, and a
// long series must cost no more than its battles: nothing of one battle may stay behind to slow the next. Timed in
// processor time, which a busy machine does not stretch.

#include "base/json.h"
#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "devtools/emu/frame_emu.h"
#include "driver/offscreen_world.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/random.h"
#include "ui/ui_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"

#include <chrono>

namespace {

constexpr int kLevel = 20;
constexpr int kHeroLevel = 20;
constexpr int kTeam = 1;
constexpr int kSet = 100;
constexpr int kSeed = 4242;
constexpr int kSpeed = 100;
/// A battle that neither side wins ends as a loss after half a minute.
constexpr int kTimeout = 1800;
constexpr double kFrameSeconds = 1 / FrameLooper::kFramesPerSecond;
constexpr int kMostFrames = 100000;
constexpr int kBetweenFrames = 18;

void emulate(benchmark::State& state, int battles) {
    OffScreenWorld world("torchway-bench-emu");
    UIManager::init();
    // The level's gear is cached, so that the search stays out of the measure.
    const Value gear = Value::object({{std::to_string(kLevel), Value::object()}});
    if (!engine::files::write(engine::files::writableFolder() + "emu_equips.txt", Json::encode(gear)))
        return state.SkipWithError("no gear cache");
    Cookie::set("emu_speed_ratio", kSpeed);
    // As the emulator's scene switches them.
    global.inEmu = true;
    global.monsterNoDropItem = true;
    global.noEffect = true;
    MapEffect::setDisabled(true);
    Cookie::set(FRAME_emu::kOverlevelKey, Value::object({{"timeout", kTimeout}}));

    long long fought = 0;
    std::chrono::duration<double> spent{};
    for ([[maybe_unused]] auto iteration : state) {
        const auto map = world.scene().add<Map>();
        Map::current = map;
        map->load("emu_abyss");
        // As the emulator's scene does: a battle's field takes in only ground that has been seen.
        if (const MapEventRef center = MapEventManager::getEventByTagOne("battle-center")) {
            if (const Ref<Tile> tile = MapEventManager::getEventCenterTile(center)) {
                const MapPoint point = map->tileToMap(*tile);
                map->scrollTo(point.x, point.y, true);
                map->setFov(point.x, point.y, true);
            }
        }
        const auto screen = world.scene().add<FRAME_emu>(map, false);
        const auto began = bench::ProcessCpuClock::now();
        for (int battle = 0; battle < battles; ++battle) {
            bool over = false;
            Random random(kSeed);
            Waves waves = MapEventManager::getMonsterGroup(
                kSet, random, {.depth = 1, .custom_max_depth = 1, .custom_abyss_level = kLevel});
            screen->startAbyss(
                kLevel, kHeroLevel, kTeam, kLevel, kSeed, std::move(waves), [&](bool) { over = true; }, kSet);
            for (int frame = 0; !over && frame < kMostFrames; ++frame) engine::Director::step(kFrameSeconds);
            if (!over) {
                Log::print("battle {} did not end: on {} frame {} own {} enemy {}", battle + 1, WarMachine::on(),
                           WarMachine::frame(), WarMachine::getUnitsByCamp(1).size(),
                           WarMachine::getUnitsByCamp(2).size());
                return state.SkipWithError("a battle did not end");
            }
            WarMachine::unlockMap();
            map->battleOff();
            // The screen leaves the last battle a moment before the next.
            for (int frame = 0; frame < kBetweenFrames; ++frame) engine::Director::step(kFrameSeconds);
            ++fought;
        }
        spent += bench::ProcessCpuClock::now() - began;
        state.SetIterationTime(std::chrono::duration<double>(bench::ProcessCpuClock::now() - began).count());
        screen->removeFromParent();
        OffScreenWorld::endBattle(map);
    }
    UIManager::clear();
    MapEffect::setDisabled(false);
    global.inEmu = global.monsterNoDropItem = global.noEffect = false;
    state.counters["battles_per_minute"] = 60 * static_cast<double>(fought) / std::max(spent.count(), 1e-9);
}

BENCHMARK_CAPTURE(emulate, one, 1)->Name("emulator/1")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(emulate, hundred, 100)
    ->Name("emulator/100")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

const bench::Target series{.what = "100 emulated battles of one level, against one",
                           .measured = "emulator/100",
                           .against = "emulator/1",
                           .atMost = 110};

}
